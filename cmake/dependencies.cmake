# Every library comes from a Debian package installed by scripts/setup.
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(GTest CONFIG REQUIRED)

# The GLU tessellator needs no GL context; FindOpenGL wants libGL too, so find GLU alone.
find_library(GLU_LIBRARY GLU REQUIRED)
find_path(GLU_INCLUDE_DIR GL/glu.h REQUIRED)
if(NOT TARGET OpenGL::GLU)
  add_library(OpenGL::GLU UNKNOWN IMPORTED)
  set_target_properties(OpenGL::GLU PROPERTIES IMPORTED_LOCATION ${GLU_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${GLU_INCLUDE_DIR})
endif()
if(BR_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

# Bullet's CMake config file carries a broken include path: use the find module.
find_package(Bullet REQUIRED)
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  target_include_directories(Bullet::Bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(Bullet::Bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# The window and its renderer: SDL2 (video, input, audio), OpenGL through
# epoxy, SDL2_ttf for text, stb_image_write for screenshots, Dear ImGui.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
