// Test-side writers of what the update service serves: generated signing keys and signed
// manifests, xz streams and binary patches.
#pragma once

#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>
#include <lzma.h>

#include <string>
#include <vector>

#include "core/value.h"
#include "update/digest.h"
#include "update/manifest.h"

namespace update_fixtures {

inline std::string to_hex(const std::string& bytes) {
    std::string out;
    CryptoPP::StringSource(bytes, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), false));
    return out;
}

struct signing_key {
    CryptoPP::RSA::PrivateKey key;
    std::string public_hex;  // DER SubjectPublicKeyInfo

    explicit signing_key(unsigned bits = 2048) {
        CryptoPP::AutoSeededRandomPool rng;
        key.GenerateRandomWithKeySize(rng, bits);
        CryptoPP::RSA::PublicKey pub(key);
        std::string der;
        CryptoPP::StringSink sink(der);
        pub.Save(sink);
        public_hex = to_hex(der);
    }

    std::string sign_hex(const std::string& message) const {
        CryptoPP::AutoSeededRandomPool rng;
        CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA256>::Signer signer(key);
        std::string signature;
        CryptoPP::StringSource(message, true,
                               new CryptoPP::SignerFilter(rng, signer, new CryptoPP::StringSink(signature)));
        return to_hex(signature);
    }
};

inline value manifest_value(const std::vector<manifest_file>& files) {
    value::array_t list;
    for (const manifest_file& f : files) {
        value::object_t o;
        o.emplace("name", value(f.name));
        o.emplace("len", value(static_cast<int64_t>(f.len)));
        o.emplace("sha", value(f.sha));
        o.emplace("flags", value(static_cast<int64_t>(f.flags)));
        list.push_back(value(std::move(o)));
    }
    value::object_t m;
    m.emplace("files", value(std::move(list)));
    return value(std::move(m));
}

// A manifest of the files signed for build.
inline value signed_manifest(const std::vector<manifest_file>& files, int64_t build, const signing_key& key) {
    std::string message;
    manifest_signed_message(files, build, message);
    value m = manifest_value(files);
    value::object_t o = m.as_object();
    o.emplace("signature", value(key.sign_hex(message)));
    return value(std::move(o));
}

inline manifest_file file_of(const std::string& name, const std::string& bytes, uint32_t flags = 0) {
    return manifest_file{name, bytes.size(), sha256_hex(bytes), flags};
}

inline std::string xz_compress(const std::string& bytes) {
    std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
    size_t pos = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size(), reinterpret_cast<uint8_t*>(out.data()), &pos, out.size()) != LZMA_OK)
        return {};
    out.resize(pos);
    return out;
}

// One block of a binary patch: sign-and-magnitude integers, then diff and extra bytes.
inline void append_integer(std::string& out, int64_t v, bool negative_zero = false) {
    uint64_t magnitude = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
        unsigned char b = static_cast<unsigned char>(magnitude >> (8 * i));
        if (i == 7) b = (b & 0x7f) | ((v < 0 || negative_zero) ? 0x80 : 0);
        out.push_back(static_cast<char>(b));
    }
}

inline void append_block(std::string& out, int64_t add, int64_t copy, int64_t seek, const std::string& diff,
                         const std::string& extra) {
    append_integer(out, add);
    append_integer(out, copy);
    append_integer(out, seek);
    out += diff;
    out += extra;
}

// A patch turning old into new_bytes: diff bytes over the common prefix, the rest copied.
inline std::string make_patch(const std::string& old, const std::string& new_bytes) {
    size_t common = std::min(old.size(), new_bytes.size());
    std::string diff(common, '\0');
    for (size_t i = 0; i < common; ++i) diff[i] = static_cast<char>(new_bytes[i] - old[i]);
    std::string out;
    append_block(out, static_cast<int64_t>(common), static_cast<int64_t>(new_bytes.size() - common), 0, diff,
                 new_bytes.substr(common));
    return out;
}

}  // namespace update_fixtures
