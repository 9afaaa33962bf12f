// Teletext page navigation on a tuner: the current page and sub-page, kept in binary-coded decimal
// (page 100 is 0x100, sub-page 79 is 0x79), shown through the tuner's engine object.
#pragma once

#include "capture/command_call.h"

#include <cstdint>

class CTeletext {
public:
    static constexpr std::uint32_t kFirstPage = 0x100;
    static constexpr std::uint32_t kLastPage = 0x899;
    static constexpr std::uint32_t kFirstSubPage = 0x01;
    static constexpr std::uint32_t kLastSubPage = 0x79;

    // Borrows the tuner's engine handle and command entry (null: every command answers 2).
    CTeletext(std::uintptr_t handle, shutterbox::ShutterboxInterfaceFn entry);
    virtual ~CTeletext();

    int ShowPage(std::uint32_t page, std::uint32_t subPage, std::uint32_t flag);
    int NextPage();
    int PrevPage();
    int NextSubPage();
    int PrevSubPage();
    int GoToIndexPage();
    // 2 unless the page and sub-page lie in their ranges.
    int GoToPage(std::uint32_t page, std::uint32_t subPage);

    // The four coloured link keys: asks the engine where the key leads and makes that current.
    int FollowRedLink() { return FollowLink(0); }
    int FollowGreenLink() { return FollowLink(1); }
    int FollowYellowLink() { return FollowLink(3); }
    int FollowBlueLink() { return FollowLink(2); }

    int GetPage(std::uint32_t* page, std::uint32_t* subPage) const;

    // Repairs a BCD value after one was added to it (up) or taken from it (down) as a plain number.
    static std::uint32_t NormaliseBcd(std::uint32_t value, bool up);

private:
    int FollowLink(std::int32_t key);
    int ShowCurrent() { return ShowPage(m_page, m_subPage, 1); }

    template <std::uint32_t Id, typename... Args>
        requires(capture::FindCommand(Id).family == capture::Family::Teletext)
    capture::CommandAnswer<Id> Send(Args... args) const
    {
        return capture::CallCommand<Id>(m_entry, m_handle, args...);
    }

    std::uintptr_t m_handle;
    shutterbox::ShutterboxInterfaceFn m_entry;
    std::uint32_t m_page = kFirstPage;
    std::uint32_t m_subPage = kFirstSubPage;
};
