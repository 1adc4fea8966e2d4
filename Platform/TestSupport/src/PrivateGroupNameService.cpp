/*
 * Builds the NAME=value settings that preload a library into a program and describe one account in
 * variables: its name, user id, group id and home folder.
 */
#include "TestSupport/PrivateGroupNameService.h"

namespace TestSupport {

std::vector<std::string> privateGroupNameService(const std::string& name, uid_t uid, gid_t gid,
                                                 const std::string& home) {
    return {"LD_PRELOAD=" VURIZ_PRIVATE_GROUP_NAME_SERVICE, "VURIZ_TEST_ACCOUNT_NAME=" + name,
            "VURIZ_TEST_ACCOUNT_UID=" + std::to_string(uid), "VURIZ_TEST_ACCOUNT_GID=" + std::to_string(gid),
            "VURIZ_TEST_ACCOUNT_HOME=" + home};
}

}  // namespace TestSupport
