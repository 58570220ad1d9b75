#pragma once
// Which instruction-set bodies of the DSP kernels this build compiles. Every
// kernel has a plain C++ body, the reference, always compiled; a kernel with a
// faster body for an instruction set keeps it in a file of its own beside the
// plain one (<Kernel>Sse2.*, <Kernel>Avx2.*) and uses it when the macro below
// is 1. Configuring with KVL_PLAIN_KERNELS (CMake option) compiles the plain
// bodies only, so they are built and tested on their own.
//
// KVL_KERNEL_SSE2: the SSE2 bodies (every x86-64 compiler).
// KVL_KERNEL_AVX2: the AVX2 + FMA bodies, compiled with a target attribute
//                  and chosen at run time where the processor has them.

#if defined(__SSE2__) && !defined(KVL_PLAIN_KERNELS)
#define KVL_KERNEL_SSE2 1
#else
#define KVL_KERNEL_SSE2 0
#endif

#if KVL_KERNEL_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KVL_KERNEL_AVX2 1
#else
#define KVL_KERNEL_AVX2 0
#endif
