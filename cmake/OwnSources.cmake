# deepcast_own_sources(OUT SOURCE_DIR [RELATIVE]): every C++ source and header of ours, sorted —
# what the layering check reads and what the format check lays out. With RELATIVE the paths are
# relative to SOURCE_DIR (for the check scripts); otherwise absolute and globbed again at every build,
# so a new file is seen (for the layering rule's DEPENDS).
set(DEEPCAST_OWN_FOLDERS engine game services content app tests bench)
function(deepcast_own_sources out source_dir)
  set(globs)
  foreach(dir ${DEEPCAST_OWN_FOLDERS})
    list(APPEND globs ${source_dir}/${dir}/*.cpp ${source_dir}/${dir}/*.h)
  endforeach()
  if("RELATIVE" IN_LIST ARGN)
    file(GLOB_RECURSE found RELATIVE ${source_dir} ${globs})
  else()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
  endif()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
