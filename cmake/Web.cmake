# The browser build: the same engine, game and assets compiled by emscripten
# to WebAssembly, drawn with WebGL 2. Configured by `make web`, which first
# builds the C libraries from Debian's sources (tools/web/build-deps.sh) and
# passes their prefixes in PARCEL_WEB_DEPS_FILE.
#
# What differs from the desktop is chosen by folder, never by conditionals
# inside the game:
#   - app/web/WebMain.cpp drives the frame loop from the browser's animation
#     frames instead of app/main.cpp's loop, and app/web/ holds what a tab
#     adds (hidden and shown, the record kept stored, the tests' probe);
#   - the engine's platform backend is engine/platform/web/ (PARCEL_PLATFORM,
#     chosen in CMakeLists.txt with the engine's sources): the system facts
#     a page can give, window.open, fetch for analytics, the Vibration API.

if(NOT PARCEL_WEB_DEPS_FILE)
  message(FATAL_ERROR "Configure the web build through `make web` (PARCEL_WEB_DEPS_FILE is unset).")
endif()
include(${PARCEL_WEB_DEPS_FILE})

# Header-only libraries come from the Debian packages the desktop build uses;
# only their own folders are put on the include path, never /usr/include itself.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE}/AL ${WEB_INCLUDE}/GL)
foreach(dir glm nlohmann stb)
  if(NOT EXISTS ${WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
# emscripten's OpenAL has al.h and alc.h; the extension header (types and
# names of the loopback and pause extensions) is OpenAL Soft's.
set(EM_AL ${EMSCRIPTEN_SYSROOT}/include/AL)
if(NOT EMSCRIPTEN_SYSROOT)
  get_filename_component(EM_AL ${CMAKE_C_COMPILER} DIRECTORY)
  set(EM_AL ${EM_AL}/system/include/AL)
endif()
foreach(pair "alext.h;/usr/include/AL/alext.h" "efx.h;/usr/include/AL/efx.h")
  list(GET pair 0 name)
  list(GET pair 1 target)
  if(NOT EXISTS ${WEB_INCLUDE}/AL/${name})
    file(CREATE_LINK ${target} ${WEB_INCLUDE}/AL/${name} SYMBOLIC)
  endif()
endforeach()
# emscripten's own al.h and alc.h, with the calling-convention names the
# extension headers expect (empty here).
foreach(name al alc)
  file(WRITE ${WEB_INCLUDE}/AL/${name}.h "#pragma once\n#include \"${EM_AL}/${name}.h\"\n"
    "#ifndef AL_APIENTRY\n#define AL_APIENTRY\n#endif\n#ifndef ALC_APIENTRY\n#define ALC_APIENTRY\n#endif\n"
    "#ifndef AL_API\n#define AL_API extern\n#endif\n#ifndef ALC_API\n#define ALC_API extern\n#endif\n")
endforeach()
if(NOT EXISTS ${WEB_INCLUDE}/GL/glcorearb.h)
  file(CREATE_LINK /usr/include/GL/glcorearb.h ${WEB_INCLUDE}/GL/glcorearb.h SYMBOLIC)
endif()

# Standard headers the browser toolchain's older C++ library lacks (the
# floating-point <charconv>, <coroutine> outside std::experimental).
set(WEB_DEP_INCLUDES ${CMAKE_SOURCE_DIR}/cmake/web-compat ${WEB_INCLUDE} ${WEB_INCLUDE}/stb)
set(WEB_DEP_LIBDIRS)
foreach(prefix ${PARCEL_WEB_DEP_PREFIXES})
  list(APPEND WEB_DEP_INCLUDES ${prefix}/include)
  foreach(sub SDL2 bullet freetype2 harfbuzz fribidi)
    if(IS_DIRECTORY ${prefix}/include/${sub})
      list(APPEND WEB_DEP_INCLUDES ${prefix}/include/${sub})
    endif()
  endforeach()
  list(APPEND WEB_DEP_LIBDIRS ${prefix}/lib)
endforeach()

# Exceptions carry the engine's read errors; wasm's own exception handling is
# much cheaper than the JavaScript fallback.
set(WEB_FLAGS -fwasm-exceptions)
add_compile_options(${WEB_FLAGS} -Wall -Wextra)
add_link_options(${WEB_FLAGS})

# ---- engine ---------------------------------------------------------------
add_library(parcel_engine STATIC ${ENGINE_SOURCES})
target_include_directories(parcel_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(parcel_engine SYSTEM PUBLIC ${WEB_DEP_INCLUDES})
target_compile_definitions(parcel_engine PUBLIC
  PARCEL_VERSION="${PROJECT_VERSION}"
  PARCEL_SOURCE_DIR="")
target_precompile_headers(parcel_engine PRIVATE ${PARCEL_PCH})

# ---- game and framework ---------------------------------------------------
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_library(parcel_game STATIC ${GAME_SOURCES})
target_include_directories(parcel_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(parcel_game PUBLIC parcel_engine)
target_precompile_headers(parcel_game PRIVATE ${PARCEL_PCH})

# ---- the page's program ---------------------------------------------------
file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
add_executable(parcel ${APP_SOURCES})
target_include_directories(parcel PRIVATE ${CMAKE_SOURCE_DIR}/app)
set_target_properties(parcel PROPERTIES OUTPUT_NAME parcel SUFFIX ".js")
target_link_directories(parcel PRIVATE ${WEB_DEP_LIBDIRS})

# Component and record types register themselves from static initialisers, so
# both archives are linked whole.
target_link_libraries(parcel PRIVATE
  "-Wl,--whole-archive" parcel_game parcel_engine "-Wl,--no-whole-archive"
  SDL2_ttf harfbuzz freetype fribidi SDL2 BulletDynamics BulletCollision LinearMath box2d
  sqlite3 imgui z)

# The assets folder and the fonts the texts use are packed into one data
# file that the page fetches next to the .wasm (tools/web/pack-assets.sh
# lays out the folder).
set(WEB_ROOT ${CMAKE_BINARY_DIR}/root)
add_custom_target(web_root
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/pack-assets.sh ${CMAKE_SOURCE_DIR} ${WEB_ROOT}
  BYPRODUCTS ${WEB_ROOT}/.stamp
  COMMENT "Laying out the packed assets")
add_dependencies(parcel web_root)

target_link_options(parcel PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web
  -lopenal -lidbfs.js
  --preload-file ${WEB_ROOT}@/)

# A build to debug in the browser: checks in the runtime, function names in stacks.
option(PARCEL_WEB_DEBUG "Browser build with runtime assertions and function names" OFF)
if(PARCEL_WEB_DEBUG)
  target_link_options(parcel PRIVATE -sASSERTIONS=2 --profiling-funcs)
endif()

# The page, its script, manifest, icons and service worker next to the
# program, each with its gzip twin (tools/web/publish.sh); on every build, as
# the worker's version follows the program's files.
add_custom_target(web_publish ALL
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/publish.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
  DEPENDS parcel
  COMMENT "Laying out the page's files")
