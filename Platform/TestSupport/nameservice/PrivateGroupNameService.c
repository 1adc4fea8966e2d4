// A name service that knows one more account, with a user private group, for the tests of programs
// run on an account the system's databases do not have: preloaded (LD_PRELOAD) into a program and
// the programs it starts, it answers the look-ups of the account VURIZ_TEST_ACCOUNT_NAME, user id
// VURIZ_TEST_ACCOUNT_UID, home VURIZ_TEST_ACCOUNT_HOME, by its id or name, and of its primary group
// VURIZ_TEST_ACCOUNT_GID, named as the account and listing nobody, as systems that give each user a
// group of their own make accounts. Every other look-up is the C library's.
// (include/TestSupport/PrivateGroupNameService.h sets the variables.)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <stdalign.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

struct Account {
    const char* name;
    uid_t uid;
    gid_t gid;
    const char* home;
};

// Returns whether the variables name an account, and puts it in `account`.
static int testAccount(struct Account* account) {
    const char* name = getenv("VURIZ_TEST_ACCOUNT_NAME");
    const char* uid = getenv("VURIZ_TEST_ACCOUNT_UID");
    const char* gid = getenv("VURIZ_TEST_ACCOUNT_GID");
    const char* home = getenv("VURIZ_TEST_ACCOUNT_HOME");
    if (!name || !*name || !uid || !*uid || !gid || !*gid) return 0;
    account->name = name;
    account->uid = (uid_t)strtoul(uid, NULL, 10);
    account->gid = (gid_t)strtoul(gid, NULL, 10);
    account->home = home ? home : "";
    return 1;
}

// The caller's buffer, filled from its start.
struct Buffer {
    char* at;
    size_t left;
};

// Returns room for `size` bytes aligned to `alignment` in `buffer`, or NULL when there is none.
static void* taken(struct Buffer* buffer, size_t size, size_t alignment) {
    const size_t skip = (alignment - (uintptr_t)buffer->at % alignment) % alignment;
    if (buffer->left < skip || buffer->left - skip < size) return NULL;
    void* room = buffer->at + skip;
    buffer->at += skip + size;
    buffer->left -= skip + size;
    return room;
}

static char* copied(struct Buffer* buffer, const char* text) {
    char* copy = taken(buffer, strlen(text) + 1, 1);
    if (copy) strcpy(copy, text);
    return copy;
}

static int answerAccount(const struct Account* account, struct passwd* entry, char* bytes, size_t size,
                         struct passwd** result) {
    struct Buffer buffer = {bytes, size};
    entry->pw_name = copied(&buffer, account->name);
    entry->pw_passwd = copied(&buffer, "x");
    entry->pw_gecos = copied(&buffer, "");
    entry->pw_dir = copied(&buffer, account->home);
    entry->pw_shell = copied(&buffer, "/bin/sh");
    entry->pw_uid = account->uid;
    entry->pw_gid = account->gid;
    *result = NULL;
    if (!entry->pw_name || !entry->pw_passwd || !entry->pw_gecos || !entry->pw_dir || !entry->pw_shell) return ERANGE;
    *result = entry;
    return 0;
}

typedef int AccountLookUpById(uid_t, struct passwd*, char*, size_t, struct passwd**);
typedef int AccountLookUpByName(const char*, struct passwd*, char*, size_t, struct passwd**);
typedef int GroupLookUpById(gid_t, struct group*, char*, size_t, struct group**);

int getpwuid_r(uid_t uid, struct passwd* entry, char* bytes, size_t size, struct passwd** result) {
    struct Account account;
    if (testAccount(&account) && account.uid == uid) return answerAccount(&account, entry, bytes, size, result);
    AccountLookUpById* lookUp = (AccountLookUpById*)dlsym(RTLD_NEXT, "getpwuid_r");
    return lookUp ? lookUp(uid, entry, bytes, size, result) : ENOENT;
}

int getpwnam_r(const char* name, struct passwd* entry, char* bytes, size_t size, struct passwd** result) {
    struct Account account;
    if (testAccount(&account) && strcmp(account.name, name) == 0) {
        return answerAccount(&account, entry, bytes, size, result);
    }
    AccountLookUpByName* lookUp = (AccountLookUpByName*)dlsym(RTLD_NEXT, "getpwnam_r");
    return lookUp ? lookUp(name, entry, bytes, size, result) : ENOENT;
}

int getgrgid_r(gid_t gid, struct group* entry, char* bytes, size_t size, struct group** result) {
    struct Account account;
    if (testAccount(&account) && account.gid == gid) {
        struct Buffer buffer = {bytes, size};
        entry->gr_name = copied(&buffer, account.name);
        entry->gr_passwd = copied(&buffer, "x");
        entry->gr_mem = taken(&buffer, sizeof(char*), alignof(char*));
        entry->gr_gid = gid;
        *result = NULL;
        if (!entry->gr_name || !entry->gr_passwd || !entry->gr_mem) return ERANGE;
        entry->gr_mem[0] = NULL;  // nobody listed: the account's own group
        *result = entry;
        return 0;
    }
    GroupLookUpById* lookUp = (GroupLookUpById*)dlsym(RTLD_NEXT, "getgrgid_r");
    return lookUp ? lookUp(gid, entry, bytes, size, result) : ENOENT;
}
