#pragma once
// Zip archives written byte by byte, for bundles no packer makes: entries of zeros that inflate to
// gigabytes from a few kilobytes each, and headers that state any size.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

struct Entry {
    std::string name;
    std::string data;             // stored as is (method 0) unless zeros is set
    std::uint64_t zeros = 0;      // else: this many zero bytes, deflated
    std::int64_t statedSize = -1; // the uncompressed size the headers state; -1: the true one
};

inline void le(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Raw deflate of `count` MiB of zeros: one fully flushed MiB block repeated, then the final block.
inline std::string deflatedZeros(std::uint64_t mebibytes) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> in(1 << 20, 0), out(1 << 16);
    auto run = [&](int flush, unsigned char* data, uInt size) {
        std::string bytes;
        z.next_in = data;
        z.avail_in = size;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            bytes.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        return bytes;
    };
    std::string block = run(Z_FULL_FLUSH, in.data(), static_cast<uInt>(in.size()));
    std::string last = run(Z_FINISH, nullptr, 0);
    deflateEnd(&z);
    std::string stream;
    stream.reserve(block.size() * mebibytes + last.size());
    for (std::uint64_t i = 0; i < mebibytes; ++i)
        stream += block;
    return stream + last;
}

inline std::uint32_t zerosCrc(std::uint64_t mebibytes) {
    std::vector<unsigned char> mib(1 << 20, 0);
    uLong one = crc32(0, mib.data(), static_cast<uInt>(mib.size()));
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t i = 0; i < mebibytes; ++i)
        crc = crc32_combine(crc, one, static_cast<z_off_t>(mib.size()));
    return static_cast<std::uint32_t>(crc);
}

// zeros are given in whole MiB.
inline std::string zip(const std::vector<Entry>& entries) {
    std::string out, central;
    for (auto& e : entries) {
        const bool deflated = e.zeros > 0;
        const std::uint64_t mib = e.zeros >> 20;
        const std::string body = deflated ? deflatedZeros(mib) : e.data;
        const std::uint32_t crc =
            deflated ? zerosCrc(mib)
                     : static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                        static_cast<uInt>(e.data.size())));
        const std::uint64_t size = e.statedSize >= 0 ? static_cast<std::uint64_t>(e.statedSize)
                                                     : (deflated ? mib << 20 : e.data.size());
        const std::uint64_t offset = out.size();
        auto fields = [&](std::string& s) {
            le(s, 20, 2);               // version needed
            le(s, 0, 2);                // flags
            le(s, deflated ? 8 : 0, 2); // method
            le(s, 0, 2);                // time
            le(s, 0x21, 2);             // date: 1980-01-01
            le(s, crc, 4);
            le(s, body.size(), 4);
            le(s, size, 4);
            le(s, e.name.size(), 2);
            le(s, 0, 2); // extra
        };
        le(out, 0x04034b50, 4);
        fields(out);
        out += e.name;
        out += body;
        le(central, 0x02014b50, 4);
        le(central, 20, 2); // made by
        fields(central);
        le(central, 0, 2); // comment
        le(central, 0, 2); // disk
        le(central, 0, 2); // internal attributes
        le(central, 0, 4); // external attributes
        le(central, offset, 4);
        central += e.name;
    }
    const std::uint64_t at = out.size();
    out += central;
    le(out, 0x06054b50, 4);
    le(out, 0, 2);
    le(out, 0, 2);
    le(out, entries.size(), 2);
    le(out, entries.size(), 2);
    le(out, central.size(), 4);
    le(out, at, 4);
    le(out, 0, 2);
    return out;
}

} // namespace ziptest
