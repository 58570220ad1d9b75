#pragma once
// Puts the calling thread's floating-point environment into the state the
// plug-in's arithmetic expects: every floating-point exception masked and
// rounding to nearest. Flush-to-zero and denormals-are-zero are left as the
// host set them. Host entry points call it before they run plug-in code,
// because a host may leave exceptions unmasked. Cheap, no allocation; any
// thread.
void ResetFloatingPointEnvironment();
