// The page's content security policy, sent with every HTML answer.
#pragma once
#include <string>
#include <vector>

// `script_hashes`: the shell's own injected scripts, as "'sha256-…'" sources.
std::string content_security_policy(const std::vector<std::string>& script_hashes);
