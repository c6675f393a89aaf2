/*
 * Reads the file list out of a parsed manifest, rebuilds from it the message that was signed and
 * checks the RSA signature over that message. verify_manifest_signature runs these steps in order
 * and gives false as soon as one fails. The name checks stand apart from the signature check and
 * have to be called on their own.
 */
#include "update/manifest.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <cmath>

#include "core/value.h"
#include "update/completion_list.h"
#include "update/digest.h"
#include "update/pack.h"

namespace {

constexpr char signed_tag[] = "quillet-update-manifest-v2";
constexpr unsigned minimum_key_bits = 2048;

// Doubles are cut toward zero, so 12.9 reads as 12. Negative doubles from -1 down, NaN, values
// from 1.8e19 up and non-numbers read as 0; the upper bound sits just below 2^64, which keeps the
// cast defined.
uint64_t read_length(const value& v) {
    if (v.is_int()) return static_cast<uint64_t>(v.as_int());
    if (v.is_double()) {
        double d = std::trunc(v.as_double());
        if (d >= 0 && d < 1.8e19) return static_cast<uint64_t>(d);
    }
    return 0;
}

// Writes the low byte first: 0x0102 over 4 bytes becomes 02 01 00 00.
void append_le(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

bool hex_decode(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    // HexDecoder skips characters that are not hex digits instead of failing, so they have to be
    // refused before it runs.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    out.clear();
    // The source owns the decoder and the decoder owns the sink, so the temporary frees the whole
    // chain once it has pumped the text.
    CryptoPP::StringSource(hex, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(out)));
    return out.size() == hex.size() / 2;
}

}  // namespace

std::vector<manifest_file> manifest_files(const value& manifest) {
    std::vector<manifest_file> files;
    if (!manifest.is_object()) return files;
    const value::array_t* list = nullptr;
    if (!manifest.get_array("files", list)) return files;
    for (const value& element : *list) {
        manifest_file f;
        if (element.is_object()) {
            const value* m = nullptr;
            if (element.get_member("name", m) && m->is_string()) f.name = m->as_string();
            if (element.get_member("len", m)) f.len = read_length(*m);
            if (element.get_member("sha", m) && m->is_string()) f.sha = m->as_string();
            if (element.get_member("flags", m)) f.flags = static_cast<uint32_t>(read_length(*m));
        }
        // An element that is not an object still adds an entry; its empty sha then makes
        // manifest_signed_message fail.
        files.push_back(std::move(f));
    }
    return files;
}

bool manifest_signed_message(const std::vector<manifest_file>& files, int64_t build, std::string& out) {
    out.assign(signed_tag, sizeof signed_tag);  // the NUL ends the tag
    append_le(out, static_cast<uint64_t>(build), 8);
    append_le(out, files.size(), 8);
    for (const manifest_file& f : files) {
        uint8_t digest[32];
        if (!sha256_from_hex(f.sha, digest)) return false;
        // Without the length, the end of a name could pass for the start of the next field, and
        // two different lists could give the same message.
        append_le(out, f.name.size(), 8);
        out += f.name;
        append_le(out, f.len, 8);
        append_le(out, f.flags, 4);
        out.append(reinterpret_cast<const char*>(digest), 32);
    }
    return true;
}

bool rsa_sha256_verify_hex(const std::string& message, const std::string& signature_hex, const std::string& key_hex) {
    try {
        std::string key_der, signature;
        if (!hex_decode(key_hex, key_der) || !hex_decode(signature_hex, signature)) return false;
        CryptoPP::RSA::PublicKey key;
        CryptoPP::StringSource source(key_der, true);
        key.Load(source);
        if (key.GetModulus().BitCount() < minimum_key_bits) return false;
        CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA256>::Verifier verifier(key);
        if (signature.size() != verifier.SignatureLength()) return false;
        return verifier.VerifyMessage(reinterpret_cast<const CryptoPP::byte*>(message.data()), message.size(),
                                      reinterpret_cast<const CryptoPP::byte*>(signature.data()), signature.size());
    } catch (...) {
        return false;
    }
}

bool verify_manifest_signature(const value& manifest, int64_t build, const std::string& key_hex) {
    std::string message;
    if (!manifest_signed_message(manifest_files(manifest), build, message)) return false;
    const value* signature = nullptr;
    if (!manifest.is_object() || !manifest.get_member("signature", signature) || !signature->is_string()) return false;
    return rsa_sha256_verify_hex(message, signature->as_string(), key_hex);
}

bool is_safe_update_name(const std::string& name) {
    if (name.empty() || name.size() >= pack_name_field) return false;
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty part covers a leading slash, a trailing slash and a doubled one, as in "/a",
        // "a/" and "a//b".
        if (part.empty() || part == "." || part == "..") return false;
        // The explicit length 3 keeps the NUL in the searched set; a plain literal would end
        // before it.
        if (part.find_first_of(std::string("\\:\0", 3)) != std::string::npos) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool manifest_names_safe(const std::vector<manifest_file>& files) {
    for (const manifest_file& f : files)
        if (!is_safe_update_name(f.name) || f.name == completion_list_name) return false;
    return true;
}
