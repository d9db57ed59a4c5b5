# Header-only libraries from Debian's packages (stb, CLI11, nlohmann-json)
# live in /usr/include. A cross build must not search /usr/include itself
# (it would find Linux's C headers), so each library's folder is linked
# into a folder of our own that both builds put on the include path.
set(BEAMFORGE_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third-party-include)
file(MAKE_DIRECTORY ${BEAMFORGE_THIRD_PARTY_INCLUDE})
foreach(library stb CLI nlohmann)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run scripts/setup (as root) to install the libraries")
  endif()
  file(CREATE_LINK /usr/include/${library} ${BEAMFORGE_THIRD_PARTY_INCLUDE}/${library} SYMBOLIC)
endforeach()
