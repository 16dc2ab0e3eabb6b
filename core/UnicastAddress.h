#pragma once
// The one check of a device address: the dotted-decimal IPv4 text of a host
// on the network. Texts from the network name addresses this way; anything
// else (other spellings, names, the computer's own addresses, group and
// broadcast addresses) is not a device's address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The address when `text` is exactly a dotted-decimal IPv4 literal: four
// decimal parts of one to three digits, each at most 255, no leading zeros,
// nothing before, between or after them. Anything else gives nothing. The
// value is in host byte order (198.18.0.1 is 0xC6120001).
std::optional<std::uint32_t> ParseDottedQuad(std::string_view text);

// The dotted-decimal text of an address in host byte order (0xC6120001 is
// 198.18.0.1): what ParseDottedQuad reads back.
std::string DottedQuadText(std::uint32_t address);

// Whether `text` is a dotted-decimal IPv4 literal (as above) of a unicast
// address: not in 0.0.0.0/8 (this network), 127.0.0.0/8 (the computer
// itself), 224.0.0.0/4 (multicast), and not 255.255.255.255 (broadcast).
bool IsUnicastDeviceAddress(std::string_view text);
