// Compiled only so that its target carries a precompiled header the others reuse.
