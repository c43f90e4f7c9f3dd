#pragma once
// The pages the info screen may open, and its legal line: settings of the
// app, kept here and nowhere else. The info screen takes no address from
// anywhere but this class, so these two pages and the host's own more-apps
// page (which the host knows by itself) are all that can ever be opened.
//
// Both addresses must be https; the build stops on any other.

#include <string_view>

class InfoLinks {
public:
    // The publisher's addresses go here. These are reserved names that load
    // nothing, until the real pages are known.
    static constexpr const char* TERMS_OF_USE_URL = "https://tolvary.invalid/terms-of-use";
    static constexpr const char* PRIVACY_POLICY_URL = "https://tolvary.invalid/privacy-policy";
    static constexpr const char* LEGAL_NOTICE = "(c) Tolvary. All rights reserved.";

    // An https address with a host after the scheme.
    [[nodiscard]] static constexpr bool isHttps(std::string_view url) {
        constexpr std::string_view scheme = "https://";
        return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme &&
               url.find_first_of(" \t\r\n") == std::string_view::npos;
    }

    InfoLinks() = delete;
};

static_assert(InfoLinks::isHttps(InfoLinks::TERMS_OF_USE_URL),
              "the terms-of-use page must be an https address");
static_assert(InfoLinks::isHttps(InfoLinks::PRIVACY_POLICY_URL),
              "the privacy-policy page must be an https address");
