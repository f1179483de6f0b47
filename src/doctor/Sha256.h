// SHA-256 (FIPS 180-4), for naming which build of a file a till holds: the
// digest a helpdesk compares with the vendor's. Fed in pieces, so that a
// large file is read a block at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace doctor {

class Sha256 {
public:
    Sha256();
    void add(const unsigned char *data, std::size_t size);
    // The digest as 64 lower-case hexadecimal digits; the object is spent.
    std::string hex();

private:
    void block(const unsigned char *data);
    uint32_t state_[8];
    unsigned char buffer_[64];
    std::size_t buffered_ = 0;
    uint64_t length_ = 0; // bytes added
};

} // namespace doctor
