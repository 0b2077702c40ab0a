// The fuzz target's scans of long texts (the views' documents, the runs' outputs, the JSON
// check) carry RIDEDOV_SCAN: in the fuzzer's build they run without the sanitizers'
// instrumentation. They only read the texts the program made, they are checked under the
// sanitizers by the replay and their tests in every other build, and instrumented they took a
// fifth of the fuzzer's time. Such a function calls the instrumented inline functions of the
// library (a string's size, a vector's items) out of line, so its hot paths keep to plain
// pointers.
#ifndef RIDEDOV_TESTS_FUZZ_SCAN_H_
#define RIDEDOV_TESTS_FUZZ_SCAN_H_

#ifdef RIDEDOV_FUZZ_UNCHECKED_SCANS
#define RIDEDOV_SCAN __attribute__((no_sanitize("address", "undefined")))
#else
#define RIDEDOV_SCAN
#endif

#endif  // RIDEDOV_TESTS_FUZZ_SCAN_H_
