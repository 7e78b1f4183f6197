// The About box (7100): the product's icon, its name and version from the build, the
// project's name and copyright line, and two links, to its web page and its mail address.
#pragma once
#include "platform/ui/dialog.h"

class CLinkStatic;

class CAboutDlg : public plat::Dialog {
public:
    // The project's own addresses; placeholders in a domain reserved for examples until it
    // has its own.
    static constexpr char16_t kWebAddress[] = u"https://quiln.example.org/";
    static constexpr char16_t kMailAddress[] = u"contact@quiln.example.org";
    static constexpr char16_t kMaker[] = u"Quiln 项目";
    static constexpr char16_t kCopyright[] = u"Copyright (C) 2026 Quiln 项目";

    explicit CAboutDlg(plat::Window* parent = nullptr);

    // The product's name and the version it was built as.
    static plat::String NameAndVersion();
    // The product's icon (a page with a turned corner, lines of text and a quill, as the
    // desktop entry shows it) scaled into the square at the rectangle's top left.
    static void DrawIcon(plat::Dc& dc, const plat::Rect& rect);
    // The links while the box is open; null otherwise.
    CLinkStatic* GetWebLink() const;
    CLinkStatic* GetMailLink() const;

protected:
    bool OnInitDialog() override;
    void OnDrawItem(plat::DrawItem& item) override;
};
