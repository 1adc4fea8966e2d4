// HeldBytes: the most bytes held at once by the allocations (malloc and new, C libraries' alike) of a
// piece of work, measured through the sanitizer's allocation hooks on the calling thread. For tests
// that a decoder or reader allocates no more than its budget; the test build has the sanitizers on.
//   EXPECT_LT(TestSupport::HeldBytes::peakOf([&] { (void)decode(data); }), 64 * 1024);
#pragma once

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace TestSupport {

struct HeldBytes {
    static inline thread_local bool measuring = false;
    static inline thread_local std::int64_t live = 0;
    static inline thread_local std::int64_t peak = 0;
    static void allocated(const volatile void*, std::size_t size) {
        if (!measuring) return;
        live += static_cast<std::int64_t>(size);
        peak = std::max(peak, live);
    }
    static void released(const volatile void* block) {
        if (!measuring || !block) return;
        live -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(block)));
    }
    // Installs the hooks once for the program: installed again (as once per instantiation of a
    // template would), each allocation would be counted once per installation.
    static void install() {
        static const bool done = __sanitizer_install_malloc_and_free_hooks(allocated, released) != 0;
        if (!done) {
            std::fprintf(stderr, "allocation hooks unavailable\n");
            std::abort();
        }
    }
    // Returns the most bytes `work` held at once.
    template <typename Work>
    static std::int64_t peakOf(Work&& work) {
        install();
        live = peak = 0;
        measuring = true;
        work();
        measuring = false;
        return peak;
    }
};

}  // namespace TestSupport
