#pragma once
// Small crypto helpers over OpenSSL. Bytes travel as std::string (any byte values, not text).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// AES-256-CBC without padding: key is 32 bytes, iv 16, input a multiple of 16 bytes (the caller pads).
// Anything else gives nullopt.
std::optional<std::string> aes256CbcEncrypt(std::string_view key, std::string_view iv,
                                            std::string_view plain);
std::optional<std::string> aes256CbcDecrypt(std::string_view key, std::string_view iv,
                                            std::string_view cipher);

// PBKDF2 with HMAC-SHA1; nullopt when iterations < 1 or keyLength is 0.
std::optional<std::string> pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                          std::size_t keyLength);

// Standard alphabet with '=' padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Accepts only canonical padded input: length a multiple of 4, alphabet characters, at most two '='
// at the end, unused bits zero. No whitespace.
std::optional<std::string> base64DecodeStrict(std::string_view text);

// Cryptographically strong bytes. The process aborts if the system source fails, rather than going on
// with weak bytes.
std::string randomBytes(std::size_t n);
// Random UUID, lowercase 8-4-4-4-12.
std::string uuidV4();

std::string sha256(std::string_view bytes); // 32 raw bytes
std::string sha256Hex(std::string_view bytes);
std::string hexEncode(std::string_view bytes); // lowercase

} // namespace engine
