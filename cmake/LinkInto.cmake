# cmake -DDIRECTORY=dir -DFILES="a;b" -P LinkInto.cmake: puts each file into
# the directory as a hard link (a copy where the file system has none), so a
# scenario's libraries cost no disk of their own. The old entry is removed
# first: the linker writes a rebuilt library as a new file, and a link left
# in place would still name the old one.
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(REMOVE ${DIRECTORY}/${name})
  file(CREATE_LINK ${file} ${DIRECTORY}/${name} COPY_ON_ERROR)
endforeach()
