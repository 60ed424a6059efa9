// Internal header: not part of the public interface.
//
// converter.hpp - what tests need to see of the BIG5/GB tables' state.

#pragma once

namespace ocrutil {

// init_code_converter calls not yet matched by close_code_converter; -1
// after a close too many.
int converter_reference_count() noexcept;

} // namespace ocrutil
