// Marks the C entry points a deliverable exports; all else is hidden.
#pragma once
#ifdef __cplusplus
#define QUOR_API extern "C" __attribute__((visibility("default")))
#else
#define QUOR_API __attribute__((visibility("default")))
#endif
