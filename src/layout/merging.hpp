// Internal header: not part of the public interface.
//
// merging.hpp - the step of the page merge open to the tests.
//
//   merge_subblock_attributes   ORs attribute 0 of a sub-block's word into
//                               the accumulated word and sets its
//                               attribute 6 to 1

#pragma once

namespace ocrutil {

// Both arguments are 8-byte attribute words.  Attribute 0 is read as it
// stands, valid or not, so a fresh word adds 0; an OR outside the valid
// 1..119 is refused and leaves `merged` holding what it held.
void merge_subblock_attributes(unsigned char *merged, const unsigned char *subblock) noexcept;

} // namespace ocrutil
