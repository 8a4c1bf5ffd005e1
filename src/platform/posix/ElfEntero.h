#pragma once

// Whether the open file is a regular file that holds every byte its ELF headers place in it: the
// header itself, the program header table, each segment the loader maps and the section header
// table. The loader maps a segment whether or not the file reaches that far, and touching the part
// past its end kills the process. A file that is not an ELF file of this machine's own class and
// byte order counts as whole: the loader refuses it by itself.
bool ElfEntero(int descriptor);
