// Vectors in the cache records of the syntax and meta-information caches: a uint32 count, then
// the elements.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/any.hpp>

class byte_reader;
class byte_writer;

// Values past the end read as 0. A count larger than the bytes left can hold (a damaged
// record) is cut down to what they can, so that it never asks for a huge vector.
void read_u64_vector(byte_reader& in, std::vector<uint64_t>& out);
void write_u64_vector(byte_writer& out, const std::vector<uint64_t>& values);
// Each value with the property-list value writer.
void write_value_vector(byte_writer& out, const std::vector<boost::any>& values);
