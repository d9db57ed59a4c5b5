# Source lists by folder. Files ending in _win32 or _native belong to one
# build only; everything else is shared.
file(GLOB BEAMFORGE_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/plugin/model/*.cpp
  ${CMAKE_SOURCE_DIR}/plugin/render/*.cpp)

file(GLOB _host CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/host/*.cpp)
set(BEAMFORGE_HOST_SOURCES ${_host})
list(FILTER BEAMFORGE_HOST_SOURCES EXCLUDE REGEX "_(win32|native|none)\\.cpp$")
set(BEAMFORGE_WIN32_HOST_SOURCES ${_host})
list(FILTER BEAMFORGE_WIN32_HOST_SOURCES INCLUDE REGEX "_win32\\.cpp$")
set(BEAMFORGE_NATIVE_HOST_SOURCES ${_host})
list(FILTER BEAMFORGE_NATIVE_HOST_SOURCES INCLUDE REGEX "_(native|none)\\.cpp$")

# The user interface: its decisions (value mappings, list rules, tables,
# text parsing) are portable files built into every build and tested
# natively; files ending in _win32 are its windows, built into the module
# only; the native build opens no window (plugin/host/ui_gate_none.cpp).
file(GLOB_RECURSE _ui CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/ui/*.cpp)
set(BEAMFORGE_UI_MODEL_SOURCES ${_ui})
list(FILTER BEAMFORGE_UI_MODEL_SOURCES EXCLUDE REGEX "_win32\\.cpp$")
set(BEAMFORGE_UI_WIN32_SOURCES ${_ui})
list(FILTER BEAMFORGE_UI_WIN32_SOURCES INCLUDE REGEX "_win32\\.cpp$")
list(APPEND BEAMFORGE_WIN32_HOST_SOURCES ${BEAMFORGE_UI_WIN32_SOURCES})

file(GLOB BEAMFORGE_RESOURCE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/resources/*.rc)
# The resource compiler reads the artwork files, which its dependency scan
# does not see: new pictures rebuild the resources. (tests/ sets the same
# for the test programs that carry them.)
file(GLOB BEAMFORGE_ARTWORK CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/resources/art/*)
set_source_files_properties(${CMAKE_SOURCE_DIR}/plugin/resources/artwork.rc PROPERTIES OBJECT_DEPENDS "${BEAMFORGE_ARTWORK}")

file(GLOB _pluginhost CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pluginhost/*.cpp)
set(BEAMFORGE_PLUGINHOST_SOURCES ${_pluginhost})
if(WIN32)
  list(FILTER BEAMFORGE_PLUGINHOST_SOURCES EXCLUDE REGEX "_native\\.cpp$")
else()
  list(FILTER BEAMFORGE_PLUGINHOST_SOURCES EXCLUDE REGEX "_win32\\.cpp$")
endif()
