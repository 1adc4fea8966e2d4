// VurizAccountLookup: answers one question about the system's account and group databases, asked
// through the C library's name service, in a process of its own that the file manager starts for it
// (include/Foundation/AccountDatabase.h; the question and the answer:
// src/accounts/AccountLookupProtocol.h). A name service may take long to answer or never answer: the
// program that asks waits no longer than its deadline, and this process ends with the thread that
// started it, so that no code of a name service's is left running in that program, or after it.
//   VurizAccountLookup PARENT group GID | account UID | account-named NAME | accounts
#include <errno.h>
#include <grp.h>
#include <inttypes.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include "accounts/AccountLookupProtocol.h"

// The answer being written: a buffer that grows, or fails for good once it cannot.
struct Answer {
    char* bytes;
    size_t size;
    size_t capacity;
    int failed;
};

static void appendBytes(struct Answer* answer, const char* bytes, size_t size) {
    if (answer->failed) return;
    if (answer->capacity - answer->size < size) {
        size_t capacity = answer->capacity ? answer->capacity : 4096;
        while (capacity - answer->size < size) capacity *= 2;
        char* grown = realloc(answer->bytes, capacity);
        if (!grown) {
            answer->failed = 1;
            return;
        }
        answer->bytes = grown;
        answer->capacity = capacity;
    }
    memcpy(answer->bytes + answer->size, bytes, size);
    answer->size += size;
}

// Appends `text` as one field: "<decimal length>:<bytes>,".
static void appendField(struct Answer* answer, const char* text) {
    const size_t length = text ? strlen(text) : 0;
    char prefix[24];
    const int prefixLength = snprintf(prefix, sizeof prefix, "%zu:", length);
    appendBytes(answer, prefix, (size_t)prefixLength);
    appendBytes(answer, text ? text : "", length);
    appendBytes(answer, ",", 1);
}

static void appendNumber(struct Answer* answer, uintmax_t number) {
    char text[24];
    snprintf(text, sizeof text, "%ju", number);
    appendField(answer, text);
}

// A buffer for one entry's text, grown while a look-up answers ERANGE, up to the largest entry.
struct EntryBuffer {
    char* bytes;
    size_t size;
};

// Returns whether the buffer could be made larger for another try.
static int grow(struct EntryBuffer* buffer) {
    const size_t size = buffer->size ? buffer->size * 2 : 4096;
    if (size > VURIZ_ACCOUNT_LOOKUP_LARGEST_ENTRY) return 0;
    char* grown = realloc(buffer->bytes, size);
    if (!grown) return 0;
    buffer->bytes = grown;
    buffer->size = size;
    return 1;
}

// What one look-up asks for, and the entry it fills in.
union Key {
    gid_t gid;
    uid_t uid;
    const char* name;
};
union Entry {
    struct group group;
    struct passwd account;
};

// Looks `key` up into `entry`, its text in `bytes`; returns the C library's error, and sets `*found`
// to whether there is such an entry.
typedef int LookUp(union Key key, union Entry* entry, char* bytes, size_t size, int* found);

static int groupById(union Key key, union Entry* entry, char* bytes, size_t size, int* found) {
    struct group* result = NULL;
    const int error = getgrgid_r(key.gid, &entry->group, bytes, size, &result);
    *found = result != NULL;
    return error;
}

static int accountById(union Key key, union Entry* entry, char* bytes, size_t size, int* found) {
    struct passwd* result = NULL;
    const int error = getpwuid_r(key.uid, &entry->account, bytes, size, &result);
    *found = result != NULL;
    return error;
}

static int accountByName(union Key key, union Entry* entry, char* bytes, size_t size, int* found) {
    struct passwd* result = NULL;
    const int error = getpwnam_r(key.name, &entry->account, bytes, size, &result);
    *found = result != NULL;
    return error;
}

// Returns whether `lookUp` found the entry of `key`, asked again with a larger buffer while it answers
// that the entry does not fit (up to the largest entry); the entry's text is then in `buffer`.
static int lookUpEntry(LookUp* lookUp, union Key key, union Entry* entry, struct EntryBuffer* buffer) {
    int error = ERANGE;
    int found = 0;
    while (error == ERANGE && grow(buffer)) error = lookUp(key, entry, buffer->bytes, buffer->size, &found);
    return error == 0 && found;
}

static void answerGroup(struct Answer* answer, gid_t gid) {
    struct EntryBuffer buffer = {0};
    union Entry entry;
    if (!lookUpEntry(groupById, (union Key){.gid = gid}, &entry, &buffer)) {
        appendField(answer, VURIZ_ACCOUNT_LOOKUP_NONE);
    } else {
        appendField(answer, VURIZ_ACCOUNT_LOOKUP_FOUND);
        appendField(answer, entry.group.gr_name);
        for (char** member = entry.group.gr_mem; member && *member; ++member) appendField(answer, *member);
    }
    free(buffer.bytes);
}

// Answers the look-up of one account: by its user id (`accountById`) or its name (`accountByName`).
static void answerAccount(struct Answer* answer, LookUp* lookUp, union Key key) {
    struct EntryBuffer buffer = {0};
    union Entry entry;
    if (!lookUpEntry(lookUp, key, &entry, &buffer)) {
        appendField(answer, VURIZ_ACCOUNT_LOOKUP_NONE);
    } else {
        appendField(answer, VURIZ_ACCOUNT_LOOKUP_FOUND);
        appendField(answer, entry.account.pw_name);
        appendNumber(answer, entry.account.pw_uid);
        appendNumber(answer, entry.account.pw_gid);
        appendField(answer, entry.account.pw_dir);
    }
    free(buffer.bytes);
}

// Walks every account: "listed" and each account's user id and primary group when the walk reached
// its end within the largest walk, "failed" otherwise.
static void answerAccounts(struct Answer* answer) {
    struct Answer listed = {0};
    struct EntryBuffer buffer = {0};
    int complete = 0;
    grow(&buffer);
    setpwent();
    for (;;) {
        struct passwd entry;
        struct passwd* found = NULL;
        int error = buffer.bytes ? getpwent_r(&entry, buffer.bytes, buffer.size, &found) : ENOMEM;
        if (error == ERANGE && grow(&buffer)) continue;  // the same entry again, with room for it
        if (error == ENOENT || (error == 0 && !found)) {
            complete = 1;  // the end of the accounts
            break;
        }
        if (error != 0 || listed.failed || listed.size > VURIZ_ACCOUNT_LOOKUP_LARGEST_WALK - 64) break;
        appendNumber(&listed, found->pw_uid);
        appendNumber(&listed, found->pw_gid);
    }
    endpwent();
    free(buffer.bytes);
    appendField(answer, complete && !listed.failed ? VURIZ_ACCOUNT_LOOKUP_LISTED : VURIZ_ACCOUNT_LOOKUP_FAILED);
    if (complete) appendBytes(answer, listed.bytes, listed.size);
    free(listed.bytes);
}

// Returns the decimal number `text` (digits only, at most `largest`), or -1.
static intmax_t numberOf(const char* text, uintmax_t largest) {
    if (!text || *text < '0' || *text > '9') return -1;
    errno = 0;
    char* end = NULL;
    const uintmax_t number = strtoumax(text, &end, 10);
    if (errno != 0 || *end != '\0' || number > largest) return -1;
    return (intmax_t)number;
}

static int writeWhole(const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t put = write(STDOUT_FILENO, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return 0;
        bytes += put;
        size -= (size_t)put;
    }
    return 1;
}

int main(int argc, char** argv) {
    // Ends with the thread that started it; and at once when the program that asks is already gone
    // (it ended before this line, and the process now has another parent).
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return 2;
    const intmax_t parent = argc > 1 ? numberOf(argv[1], INT32_MAX) : -1;
    if (parent < 0 || getppid() != (pid_t)parent) return 2;
    const char* question = argc > 2 ? argv[2] : "";
    struct Answer answer = {0};
    if (strcmp(question, "group") == 0 && argc == 4) {
        const intmax_t gid = numberOf(argv[3], (gid_t)-1);
        if (gid < 0) return 2;
        answerGroup(&answer, (gid_t)gid);
    } else if (strcmp(question, "account") == 0 && argc == 4) {
        const intmax_t uid = numberOf(argv[3], (uid_t)-1);
        if (uid < 0) return 2;
        answerAccount(&answer, accountById, (union Key){.uid = (uid_t)uid});
    } else if (strcmp(question, "account-named") == 0 && argc == 4) {
        answerAccount(&answer, accountByName, (union Key){.name = argv[3]});
    } else if (strcmp(question, "accounts") == 0 && argc == 3) {
        answerAccounts(&answer);
    } else {
        return 2;
    }
    // The answer's last field says it is whole: one cut short at a field's end is not taken.
    appendField(&answer, VURIZ_ACCOUNT_LOOKUP_END);
    if (answer.failed) return 1;
    return writeWhole(answer.bytes, answer.size) ? 0 : 1;
}
