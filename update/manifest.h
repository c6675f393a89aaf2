// The update manifest: the files of a new build with their lengths, flags and digests, signed by
// the update service. Nothing downloaded is trusted until it matches a manifest whose signature
// holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class value;

struct manifest_file {
    std::string name;  // relative to the program folder, "/" between folders
    uint64_t len = 0;
    std::string sha;  // sha256_hex of the contents
    uint32_t flags = 0;
};

// The "files" array in order; missing members read as empty or 0, an absent "files" as no files.
std::vector<manifest_file> manifest_files(const value& manifest);

// The bytes the service signs: a fixed tag, the build the manifest is for, the file count, then
// per file its name (length first), len, flags and the 32 digest bytes, all little-endian. False
// when a digest is not 64 lower-case hex digits (such a manifest cannot verify).
bool manifest_signed_message(const std::vector<manifest_file>& files, int64_t build, std::string& out);

// RSASSA-PKCS1-v1_5 over SHA-256 of message. key_hex is a DER X.509 SubjectPublicKeyInfo of an RSA
// key of at least 2048 bits; the signature must be exactly the key's length. False on any fault.
bool rsa_sha256_verify_hex(const std::string& message, const std::string& signature_hex, const std::string& key_hex);

// Checks "signature" against the files and the build the version document announced.
bool verify_manifest_signature(const value& manifest, int64_t build, const std::string& key_hex);

// A name that stays inside the folder it is joined to: relative, "/"-separated, no empty, "." or
// ".." part, no "\\", ":" or NUL, and short enough for an archive entry.
bool is_safe_update_name(const std::string& name);
bool manifest_names_safe(const std::vector<manifest_file>& files);
