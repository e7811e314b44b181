# The PDF text child program. It sits next to the program (and the test binary), which find it
# there; every target that links the core builds it first.
# It shares only the base layer's write helper, compiled in, so it links nothing else of ours.
add_executable(brivel-ozt-pdf-text src/drive/pdf_child/pdf_text_main.cpp src/base/fd.cpp)
target_include_directories(brivel-ozt-pdf-text PRIVATE src)
target_link_libraries(brivel-ozt-pdf-text PRIVATE PkgConfig::POPPLER)
add_dependencies(ozt_drive brivel-ozt-pdf-text)
