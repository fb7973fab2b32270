# Lists the objects of the sources compiled with options of their own
# (instruction sets, tuning) in <build>/own-option-objects.txt, one Ninja
# target a line. scripts/test compiles them with clang as well, so that an
# option only GCC knows fails the tests rather than the next fuzz build.
# Included at the end of the top-level list file, once every target exists.

function(tintora_write_own_option_objects)
  set(objects)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      get_target_property(binary_dir ${target} BINARY_DIR)
      foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
        get_source_file_property(options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        if(options)
          # Ninja's name for the object, as CMake lays it out.
          file(RELATIVE_PATH object_dir ${CMAKE_BINARY_DIR} ${binary_dir}/CMakeFiles/${target}.dir)
          file(RELATIVE_PATH object ${source_dir} ${path})
          list(APPEND objects ${object_dir}/${object}.o)
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(TRANSFORM objects APPEND "\n")
  string(JOIN "" lines ${objects})
  file(WRITE ${CMAKE_BINARY_DIR}/own-option-objects.txt "${lines}")
endfunction()

tintora_write_own_option_objects()
