# cmake -DSOURCE_DIR=... [-DSTAMP=file] -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
# The third-party libraries stay behind the engine folder that wraps them: Bullet in
# engine/physics, SDL in the SDL-backed folders, OpenSSL in engine/platform. Every source of ours
# is read for its includes; a file outside those folders that includes one of the library's
# headers, or one of our headers that brings one in (directly or through other headers of ours),
# stops the build with the file and the rule. So do the few includes of ours that would turn the
# layering round (`edges`: drawing including the interface, shipped code including the tests'
# fakes). The build runs this whenever a source changes (the `layers` target); linking the
# libraries privately keeps their include paths off every other target as well.

# Each rule: a name, the includes that belong to it, the folders that may include them.
set(rules Bullet SDL OpenSSL)
set(Bullet_match "^(btBullet[A-Za-z]*Common\\.h|bt[A-Z][A-Za-z0-9]*\\.h|bullet/|BulletCollision/|BulletDynamics/|BulletSoftBody/|LinearMath/)")
set(Bullet_folders engine/physics/)
set(SDL_match "^(SDL2/|SDL\\.h$|SDL_[A-Za-z0-9_]*\\.h$)")
set(SDL_folders engine/sdl/ engine/platform/ engine/render/ engine/audio/)
set(OpenSSL_match "^openssl/")
set(OpenSSL_folders engine/platform/)

# The files outside those folders that may, each with its reason.
set(exceptions
  "Bullet:bench/PhysicsBench.cpp:the bare Bullet world our physics step is measured against"
  "Bullet:tests/engine/physics/stepworld_test.cpp:steps our world and a bare Bullet world side by side"
  "Bullet:tests/engine/physics/rigidbody_test.cpp:reads the Bullet bodies behind our rigidbodies"
  "Bullet:tests/engine/physics/freebody_test.cpp:plays a scene with free bodies on and off and reads Bullet's world"
  "Bullet:tests/engine/physics/triggerwalk_test.cpp:plays a sea with the big triggers' walk on and off"
  "SDL:tests/engine/platform/InputTest.cpp:maps SDL's key codes to ours"
  "SDL:tests/engine/render/draw_targets.cpp:draws through a bare SDL renderer and sends SDL events to the window"
  "SDL:tests/engine/render/draw_interface.cpp:counts the draw backend's cached labels"
  "SDL:tests/app/window_test.cpp:reads the program's screenshot back with SDL_image")

# Includes of ours that one folder must not make: "from|to|why".
set(edges
  "engine/render/|engine/ui/|drawing knows nothing of the interface, which paints through OverlayPainter")
foreach(shipped engine/ game/ services/ content/ app/ bench/)
  list(APPEND edges "${shipped}|tests/|the tests' fakes and helpers are for the tests only")
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/OwnSources.cmake)
deepcast_own_sources(files ${SOURCE_DIR} RELATIVE)

# For each file: its includes of ours (resolved to a path) and the rules its own includes touch.
foreach(f ${files})
  get_filename_component(here ${f} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(ours_${f})
  set(direct_${f})
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" inc "${line}")
    if(EXISTS ${SOURCE_DIR}/${inc} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${inc})
      list(APPEND ours_${f} ${inc})
    elseif(EXISTS ${SOURCE_DIR}/${here}/${inc} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${here}/${inc})
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${SOURCE_DIR}/${here}/${inc})
      list(APPEND ours_${f} ${rel})
    else()
      foreach(rule ${rules})
        if(inc MATCHES "${${rule}_match}")
          list(APPEND direct_${f} "${rule}|${inc}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

# What each file brings in, through any chain of our headers: repeated until nothing grows.
foreach(f ${files})
  set(brings_${f})
  foreach(d ${direct_${f}})
    string(REGEX REPLACE "\\|.*$" "" rule "${d}")
    list(APPEND brings_${f} ${rule})
  endforeach()
  list(REMOVE_DUPLICATES brings_${f})
endforeach()
set(grew TRUE)
while(grew)
  set(grew FALSE)
  foreach(f ${files})
    foreach(inc ${ours_${f}})
      foreach(rule ${brings_${inc}})
        if(NOT rule IN_LIST brings_${f})
          list(APPEND brings_${f} ${rule})
          set(grew TRUE)
        endif()
      endforeach()
    endforeach()
  endforeach()
endwhile()

function(allowed rule f out)
  foreach(folder ${${rule}_folders})
    string(FIND "${f}" "${folder}" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  foreach(e ${exceptions})
    if(e MATCHES "^${rule}:${f}:")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

set(faults)
foreach(f ${files})
  foreach(d ${direct_${f}})
    string(REGEX REPLACE "\\|.*$" "" rule "${d}")
    string(REGEX REPLACE "^[^|]*\\|" "" inc "${d}")
    allowed(${rule} ${f} ok)
    if(NOT ok)
      list(JOIN ${rule}_folders ", " where)
      list(APPEND faults "${f} includes <${inc}>: ${rule} is included only in ${where}")
    endif()
  endforeach()
  foreach(inc ${ours_${f}})
    foreach(edge ${edges})
      string(REPLACE "|" ";" parts "${edge}")
      list(GET parts 0 from)
      list(GET parts 1 to)
      list(GET parts 2 why)
      string(FIND "${f}" "${from}" atFrom)
      string(FIND "${inc}" "${to}" atTo)
      if(atFrom EQUAL 0 AND atTo EQUAL 0)
        list(APPEND faults "${f} includes \"${inc}\": nothing in ${from} includes ${to} (${why})")
      endif()
    endforeach()
    foreach(rule ${brings_${inc}})
      allowed(${rule} ${f} ok)
      if(NOT ok)
        list(JOIN ${rule}_folders ", " where)
        list(APPEND faults
             "${f} includes \"${inc}\", which brings in ${rule}: ${rule} is included only in ${where}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "layers: an include crosses a line the layering draws "
                      "(cmake/CheckLayers.cmake lists the rules and the few exceptions):\n  ${shown}")
endif()
list(LENGTH files count)
message(STATUS "layers: ${count} files keep Bullet, SDL and OpenSSL in their folders and the layering one way")
if(STAMP)
  file(TOUCH ${STAMP})
endif()
