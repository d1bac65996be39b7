// Known answers below were produced once with the openssl command line (enc -nopad, kdf PBKDF2,
// base64 -A, dgst -sha256).
#include "engine/net/Crypto.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace engine;

namespace {

// Turns two hex digits at a time into one byte, so "00ff" becomes two bytes, the first of them
// zero. Testing i + 1 keeps the loop off an empty string without underflow, and also means that a
// single digit left at the end is ignored.
std::string unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// One AES vector, with each part in hex. Plaintext and ciphertext have equal lengths, as nothing
// is padded.
struct AesCase {
    std::string keyHex, ivHex, plainHex, cipherHex;
};

} // namespace

TEST(Crypto, Aes256CbcKnownAnswersBothWays) {
    const AesCase cases[] = {
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
        {"76727361666574792d746573742d6b65792d3031323334353637383961626364",
         "69762d30313233343536373839616263",
         "5369787465656e2062797465206d7367616e64207369787465656e206d6f7265",
         "1031116b0f02b4f0e519b61e94aabdb9a0cd27bd19c2c36634bc4d7273657317"},
    };
    // Each plaintext is 32 bytes, or two AES blocks, so the second block also checks the chaining
    // from the first. Decryption starts from the ciphertext that has just been compared with the
    // known answer.
    for (const auto& c : cases) {
        auto key = unhex(c.keyHex), iv = unhex(c.ivHex), plain = unhex(c.plainHex);
        auto enc = aes256CbcEncrypt(key, iv, plain);
        ASSERT_TRUE(enc);
        EXPECT_EQ(hexEncode(*enc), c.cipherHex); // no padding block appended
        auto dec = aes256CbcDecrypt(key, iv, *enc);
        ASSERT_TRUE(dec);
        EXPECT_EQ(*dec, plain);
    }
}

TEST(Crypto, Aes256CbcRejectsBadSizes) {
    std::string key(32, 'k'), iv(16, 'i');
    // Each row breaks exactly one size, where 32, 16 and a multiple of 16 would be accepted. A 16
    // byte key is valid for AES-128 but not here. Data of 15 or 17 bytes is refused in both
    // directions, because no padding makes up a full block.
    struct {
        std::size_t keyLen, ivLen, dataLen;
    } bad[] = {{32, 16, 15}, {32, 16, 17}, {31, 16, 16}, {33, 16, 16}, {32, 15, 16}, {16, 16, 16}};
    for (auto& b : bad) {
        std::string k(b.keyLen, 'k'), v(b.ivLen, 'i'), d(b.dataLen, 'd');
        EXPECT_FALSE(aes256CbcEncrypt(k, v, d)) << b.keyLen << "/" << b.ivLen << "/" << b.dataLen;
        EXPECT_FALSE(aes256CbcDecrypt(k, v, d)) << b.keyLen << "/" << b.ivLen << "/" << b.dataLen;
    }
    // Zero is a multiple of 16, so empty data is valid and gives an empty result. The first check
    // is on the optional, the second on the string inside it.
    auto empty = aes256CbcEncrypt(key, iv, "");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(Crypto, Pbkdf2HmacSha1KnownAnswers) {
    // SHA-1 yields 20 bytes per PBKDF2 block, so the lengths cover one block (20), two with a cut
    // (32) and three with a cut (48). The third salt contains a zero byte, which must not end it
    // early.
    struct {
        std::string password, salt;
        int iterations;
        std::size_t length;
        std::string keyHex;
    } cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 4096, 32, "4b0622e695da0e7cb95e7a97a9a6f943d209a49cf3c16b3630a90a78b4858230"},
        {"correct horse", unhex("00ff10203040"), 1000, 48,
         "af44ea7f423adae5eb2cc4f6365aae7a70e1595bc6472ffebd63b01f098d009bad7c8f515c603ef6cb78c1273e6b9a15"},
    };
    for (auto& c : cases) {
        auto key = pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length);
        ASSERT_TRUE(key);
        EXPECT_EQ(hexEncode(*key), c.keyHex) << c.password << " x" << c.iterations;
    }
    // Zero iterations or a zero length give no key at all, not an empty one.
    EXPECT_FALSE(pbkdf2HmacSha1("p", "s", 0, 16));
    EXPECT_FALSE(pbkdf2HmacSha1("p", "s", 1, 0));
}

TEST(Crypto, Base64KnownAnswersRoundTrip) {
    // Lengths from zero to six go through each remainder of three, and so through two, one and no
    // padding characters. The last entry passes its length explicitly because it begins with a
    // zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe\x01\x80", 5), "AP/+AYA="},
    };
    for (auto& [plain, text] : cases) {
        EXPECT_EQ(base64Encode(plain), text);
        auto back = base64DecodeStrict(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, plain) << text;
    }
    // Filled below with i * 7 cut to a byte. As 7 is odd, every byte value occurs. The encoded
    // text is 1336 characters, far beyond the 64 or 76 at which some encoders break lines.
    std::string big(1000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    EXPECT_EQ(base64Encode(big).find('\n'), std::string::npos); // no line breaks on long input
    EXPECT_EQ(base64DecodeStrict(base64Encode(big)), big);
}

TEST(Crypto, Base64StrictRejects) {
    // Text is accepted only in the one form the encoder would produce. "Zg==" and "Zh==" would
    // both give "f" in a lenient decoder, but h is 33, or 100001 in binary, and its low four bits
    // are not part of any byte, so they must be zero.
    const std::string bad[] = {
        "Zg",                    // missing padding
        "Zg=",                   // wrong length
        "Zm9v\n",                // newline
        "Zm9v Zg==",             // space
        "Zm9v\r\n",              // line break
        "Z===",                  // too much padding
        "=Zm9",                  // padding first
        "Zg==Zg==",              // padding in the middle
        "Zm=v",                  // padding inside a group
        "Zh==",                  // unused bits set (non-canonical)
        "Zm9=",                  // unused bits set (non-canonical)
        "Zm9v-_==",              // URL-safe alphabet
        "Zm9*",                  // bad character
        std::string("Zg\0=", 4), // NUL inside
    };
    for (const auto& text : bad)
        EXPECT_FALSE(base64DecodeStrict(text)) << "accepted: " << text;
}

TEST(Crypto, Sha256KnownAnswers) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("vrsafety"), "5ebb4c34fbc6b0157eaafd0a5d2fdf42dbebde3d1f9131dc170f47cf50db377b");
    // sha256() returns the 32 raw bytes, while sha256Hex() returns them as lower-case hex.
    EXPECT_EQ(sha256("abc"), unhex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(Crypto, RandomBytesAndUuidShape) {
    EXPECT_EQ(randomBytes(0).size(), 0u);
    EXPECT_EQ(randomBytes(33).size(), 33u);
    // Two equal draws of 16 random bytes are too unlikely to happen by chance, so a match means a
    // fixed or repeated source.
    EXPECT_NE(randomBytes(16), randomBytes(16));
    // The third group must begin with the version digit 4, and the fourth with 8, 9, a or b, which
    // are the digits whose top two bits are 10, the UUID variant.
    const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        auto id = uuidV4();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    // A set drops duplicates, so 200 entries mean that no id came twice.
    EXPECT_EQ(seen.size(), 200u);
}
