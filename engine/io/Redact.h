#pragma once
// Addresses in text with their user information masked: "http://user:pass@host/x" becomes
// "http://***@host/x". The log masks every message this way, so a password put into an address
// setting never reaches it, whoever logs the address.
#include <string>
#include <string_view>

namespace engine {

std::string maskUrlUserInfo(std::string_view text);

} // namespace engine
