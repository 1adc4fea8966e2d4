// A name service that never answers for one group, for the tests of a look-up still running when a
// program ends: preloaded into the account look-up program (LD_PRELOAD), it takes the C library's
// look-up of a group by its id. The look-up of the group VURIZ_TEST_SILENT_GID writes the process id
// to the FIFO VURIZ_TEST_SILENT_FIFO and waits for ever; every other look-up is the C library's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int GroupLookUp(gid_t, struct group*, char*, size_t, struct group**);

int getgrgid_r(gid_t gid, struct group* entry, char* buffer, size_t size, struct group** result) {
    const char* silent = getenv("VURIZ_TEST_SILENT_GID");
    if (silent != NULL && strtoul(silent, NULL, 10) == gid) {
        const char* fifo = getenv("VURIZ_TEST_SILENT_FIFO");
        const int fd = fifo != NULL ? open(fifo, O_WRONLY | O_CLOEXEC) : -1;
        if (fd >= 0) {
            char text[32];
            const int length = snprintf(text, sizeof text, "%d\n", (int)getpid());
            if (write(fd, text, (size_t)length) != length) _exit(3);
            close(fd);
        }
        for (;;) pause();
    }
    GroupLookUp* lookUp = (GroupLookUp*)dlsym(RTLD_NEXT, "getgrgid_r");
    return lookUp != NULL ? lookUp(gid, entry, buffer, size, result) : ENOENT;
}
