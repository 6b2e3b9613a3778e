# The libraries of the browser build, under the names the desktop build finds them by.
# scripts/web builds SDL2, SDL2_mixer and Bullet from Debian's source packages into one prefix
# (ORVANTA_WEB_DEPS) and links the header-only glm, nlohmann-json and stb in beside them.
if(NOT ORVANTA_WEB_DEPS)
  message(FATAL_ERROR "ORVANTA_WEB_DEPS is not set: build for the web with scripts/web")
endif()
set(web_include ${ORVANTA_WEB_DEPS}/include)
set(web_lib ${ORVANTA_WEB_DEPS}/lib)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${web_include}/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${web_lib}/libSDL2.a)
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE ${web_lib}/libSDL2_mixer.a SDL2::SDL2)
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${web_include}/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${web_lib}/libBulletDynamics.a
                      ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_include})
set(STB_INCLUDE_DIR ${web_include}/stb)

# libc++ 13 of this toolchain has its coroutines in std::experimental only (see
# engine/scene/Coroutine.h), and clang says so once per routine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
