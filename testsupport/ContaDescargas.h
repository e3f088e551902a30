#pragma once
// The flushes to disk (fsync) the process asked for: a test linking this in
// replaces the C library's fsync with one that counts each call and passes it on.
long DescargasFeitas();
