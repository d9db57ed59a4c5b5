// Keeps a library that may have no sources of its own valid.
