/*
 * Steps through teletext pages by keeping a current page and sub-page as BCD numbers and asking
 * the engine to show them. The step and jump methods change the stored pair first and then send it
 * through ShowCurrent. ShowPage itself stores nothing, so a later step starts from the stored page
 * and not from the one it was given.
 */
#include "capture/teletext.h"

using namespace shutterbox;

CTeletext::CTeletext(std::uintptr_t handle, ShutterboxInterfaceFn entry) : m_handle(handle), m_entry(entry) {}

CTeletext::~CTeletext() = default;

std::uint32_t CTeletext::NormaliseBcd(std::uint32_t value, bool up)
{
    // Units are repaired before tens because the carry can spoil the tens digit. Up: 0x199 + 1 =
    // 0x19A becomes 0x1A0, then 0x200. Down: 0x200 - 1 = 0x1FF becomes 0x1F9, then 0x199.
    if ((value & 0xF) >= 10) value = up ? (value & ~0xFu) + 0x10 : value - 0x6;
    if (((value >> 4) & 0xF) >= 10) value = up ? (value & ~0xFFu) + 0x100 : value - 0x60;
    return value;
}

int CTeletext::ShowPage(std::uint32_t page, std::uint32_t subPage, std::uint32_t flag)
{
    return Send<cmd::kTeletextShowPage>(page, subPage, flag);
}

int CTeletext::NextPage()
{
    m_subPage = kFirstSubPage;
    m_page = m_page < kLastPage ? NormaliseBcd(m_page + 1, true) : kFirstPage;
    return ShowCurrent();
}

int CTeletext::PrevPage()
{
    m_subPage = kFirstSubPage;
    m_page = m_page > kFirstPage ? NormaliseBcd(m_page - 1, false) : kLastPage;
    return ShowCurrent();
}

int CTeletext::NextSubPage()
{
    m_subPage = m_subPage < kLastSubPage ? NormaliseBcd(m_subPage + 1, true) : kFirstSubPage;
    return ShowCurrent();
}

int CTeletext::PrevSubPage()
{
    m_subPage = m_subPage > kFirstSubPage ? NormaliseBcd(m_subPage - 1, false) : kLastSubPage;
    return ShowCurrent();
}

int CTeletext::GoToIndexPage()
{
    m_page = kFirstPage;
    m_subPage = kFirstSubPage;
    return ShowCurrent();
}

int CTeletext::GoToPage(std::uint32_t page, std::uint32_t subPage)
{
    if (page < kFirstPage || page > kLastPage || subPage < kFirstSubPage || subPage > kLastSubPage) return 2;
    // The range test lets hex digits through, and they round up to the next decimal value: 0x1AB
    // becomes 0x200.
    m_page = NormaliseBcd(page, true);
    m_subPage = NormaliseBcd(subPage, true);
    return ShowCurrent();
}

int CTeletext::FollowLink(std::int32_t key)
{
    // -1 marks a number the engine left unset, and the stored one then stays. Nothing is shown
    // from here.
    std::int32_t page = -1;
    std::int32_t subPage = -1;
    Send<cmd::kTeletextFollowLink>(key, &page, &subPage);
    if (page != -1) m_page = static_cast<std::uint32_t>(page);
    if (subPage != -1) m_subPage = static_cast<std::uint32_t>(subPage);
    return 0;
}

int CTeletext::GetPage(std::uint32_t* page, std::uint32_t* subPage) const
{
    if (page) *page = m_page;
    if (subPage) *subPage = m_subPage;
    return 0;
}
