# The posix thread model: the default one has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${CB_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CB_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CB_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${CB_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static runtime: the executables import only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The import library would be chosen otherwise and the program would need zlib1.dll.
set(ZLIB_LIBRARY /usr/${CB_TRIPLET}/lib/libz.a CACHE FILEPATH "static zlib")
set(ZLIB_INCLUDE_DIR /usr/${CB_TRIPLET}/include CACHE PATH "zlib headers")
