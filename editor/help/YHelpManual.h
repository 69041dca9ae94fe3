#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class YBitmap;
class YControl;
class YStream;
class YToolbarButton;
struct YHelpRecord;

/// One run of the HTML manual writer: it walks a window's control tree and writes, for every
/// control with something to say, a heading (level by depth, at most 5), a picture of the control
/// cut out of one capture of the window (PNG files in the images folder, referenced as
/// "images/<file>"), and its help text as HTML (`YHelpMarkup`). The writer writes HTML fragments
/// into the output stream; the page around them is the caller's. Every text of a control reaches
/// the page escaped or through the markup's fixed list of tags. GUI thread.
class YHelpManual
{
public:
    /// A run into output (not owned) with pictures in imagesFolder (a full path; made when
    /// missing); headings start at level startDepth.
    YHelpManual(YStream& output, const YString& imagesFolder, int32_t startDepth = 1);
    ~YHelpManual();
    YHelpManual(const YHelpManual&) = delete;
    YHelpManual& operator=(const YHelpManual&) = delete;

    /// Non-zero while a run is in progress (graph editors read 2 as a run without their graphs'
    /// sub-windows); the window being written, or null (while set, it is also the GUI object's
    /// exclusive window). Process-wide, GUI thread.
    static int32_t RunMode;
    static YControl* CurrentWindow;

    /// Writes one window. name "#" writes it every time; any other name (the window's id when
    /// empty) only once per run, compared without regard to case. mode 0 writes the window inline,
    /// a positive mode as a sub-window ("subwindow" division), a negative one as a sub-window while
    /// a control is being written and inline otherwise. Throws "Window has been unexpectedly
    /// closed." when the window is not shown.
    static void WriteSubWindow(YControl& window, YHelpManual& manual, const YString& name, int32_t mode,
                               bool writeWithoutHelp);
    /// Writes a control and, recursively, its caption-bar buttons and shown children (with the
    /// "write children" flag; a child without "write as child" is only asked for its windows). A
    /// name beginning with 'A'-'Z' becomes the heading.
    static void WriteControl(YControl& control, YHelpManual& manual, const YString& name, bool writeWithoutHelp);
    /// Cuts the control's rectangle out of the capture into a PNG file of the images folder and
    /// answers the img attributes " src=\"images/<file>\" width=\"W\" " (W: 0.75 of the width,
    /// at most 800); empty without a capture.
    static YString WriteControlPicture(YControl& control, YHelpManual& manual, const YString& prefix);
    /// The picture of a caption-bar button of control: the button the style made for it, cut out
    /// of the capture as `WriteControlPicture`; without one, the button's caption painted in the
    /// control's style into a PNG named "<id path>_<button name>" and the attributes
    /// " src=\"images/<file>\" ". Empty without a capture or for a caption without size.
    static YString WriteButtonPicture(YControl& control, YToolbarButton& button, YHelpManual& manual,
                                      const YString& prefix);
    /// The page's style sheet: the division, image and span classes the fragments use.
    static YString GetPageStyleSheet();
    /// Shows a pop-up window, writes it (`WriteSubWindow` with mode) and hides it again.
    static void WriteWindowToManual(YControl& window, YHelpManual& manual, const YString& name, int32_t mode);

    /// The heading level of the next entry; a control's help-screens hook may write its windows a
    /// level deeper and restore it.
    int32_t GetDepth() const noexcept { return m_depth; }
    void SetDepth(int32_t depth) noexcept { m_depth = depth; }
    /// Writes the blocks of the control kinds met so far, one per kind in the order first met: the
    /// kind's name, a picture of the first control of the kind ("CONTROLS_" files), its
    /// description and its usage items.
    void WriteControlTypes(YStream& output) const;
    /// Number of control kinds met so far.
    int32_t GetControlTypeCount() const noexcept { return static_cast<int32_t>(m_controlTypeOrder.size()); }

private:
    /// Brings a window to be written in a run to its default state: reset, its root sized anew
    /// from its content as on its first showing, realized again, shown to the process's manual
    /// event handlers and painted.
    static void ShowDefaultState(YControl& window, YHelpManual& manual);
    static void WriteScreenshotOnly(YControl& control, YHelpManual& manual, const YString& title, bool& container);
    /// The id path of control from its window down, each id cut to 56 characters, joined by '_',
    /// without '/' or '\\'.
    static YString IdPath(const YControl& control);
    /// stem + ".png", or stem + n + ".png" with the first n (0..999) that names no file yet.
    static YString FreeFileName(YHelpManual& manual, const YString& stem);
    static YString PictureFileName(YHelpManual& manual, const YControl& control, const YString& prefix);
    /// After a child of control was written: captures the window again into the manual's capture
    /// when the capture's size differs from the child's displayed size.
    static void RecaptureAfterChild(YControl& control, const YControl& child, YHelpManual& manual);
    /// The entries of the window's caption-bar buttons that are shown and written (flags 0x01 and
    /// 0x80) and have a heading: the name in their help text, or the heading before them (at first
    /// the control's title, help markup when markupTitle); during a run each such button's manual
    /// event follows its entry.
    static void WriteCaptionButtons(YControl& control, YHelpManual& manual, YString title, bool markupTitle);
    /// Keeps the block of the record's control kind when the kind is new to the run.
    static void CollectControlType(YControl& control, YHelpManual& manual, const YHelpRecord& record);
    /// Replaces every "<img icon ...>" of title by an img tag with the attributes picture()
    /// answers (one new picture each).
    template <typename Picture> static void InsertTitleIcons(YString& title, bool& hadIcon, Picture&& picture);

    struct ControlType
    {
        YString name;
        YString block;
    };

    std::vector<std::u16string> m_writtenWindows; ///< sorted, A-Z folded
    std::map<std::u16string, ControlType> m_controlTypes; ///< by name
    std::vector<std::u16string> m_controlTypeOrder;
    YStream& m_output;
    YBitmap* m_capture = nullptr;
    YString m_imagesFolder;
    int32_t m_nesting = 0;
    int32_t m_depth = 1;
    bool m_inSubWindow = false;
};
