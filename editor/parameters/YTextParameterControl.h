#pragma once

#include "foundation/text/YStringArray.h"
#include "gui/menus/YMenuOwner.h"
#include "gui/standard/YPanel.h"

#include <cstdint>
#include <vector>

class YButton;
class YCheckBox;
class YEdit;
class YFileSelector;
class YParameterText;
class YPathControl;
struct YParameterEventArgs;

/// The editor control of a text parameter, by its kind: a one-line edit of the text (plain), a
/// folder field below the base folder (path field), or a file selector rooted at the base folder
/// with the "CustomPath" check box ("Custom path": the text is an absolute path and the whole
/// machine is browsed) and the "Favourites" button (file-selector kind). Picking a file sets the
/// text, relative to the base folder or absolute, and tells the host; a change of the parameter
/// from elsewhere (the host's automation, a state or preset load) is shown when the GUI's update
/// event arrives. The favourites menu offers the texts kept in "FavoriteDirectories.xml" in the
/// user's data folder. GUI thread.
class YTextParameterControl : public YPanel
{
public:
    /// Menu value of the favourites menu's last row.
    static constexpr int64_t kFavouriteAction = 10000;
    /// The selector's options: the folder icons and ".dirsettings".
    static constexpr uint16_t kSelectorFlags = 0x08;

    YTextParameterControl(YControl* parent, const YString& id, YParameterText& parameter);
    ~YTextParameterControl() override;

    YParameterText& GetParameter() const noexcept { return m_parameter; }
    /// The parts of the file-selector kind (else null).
    YFileSelector* GetSelector() const noexcept { return m_selector; }
    YCheckBox* GetCustomPathBox() const noexcept { return m_customBox; }
    YButton* GetFavouritesButton() const noexcept { return m_favouritesButton; }
    /// The plain kind's edit (else null).
    YEdit* GetEdit() const noexcept { return m_edit; }
    /// The path-field kind's field (else null).
    YPathControl* GetPathField() const noexcept { return m_pathField; }

    /// Shows the parameter as it is now: its file selected (its folder opened), the check box, or
    /// the text of the edit or the field.
    void ShowParameter();
    /// The "Favourites" button: the menu "FavoriteDirectoriesMenu" of the stored favourites, with
    /// "Create new favorite" or, when the text is one of them, "Delete this favorite".
    void ShowFavouritesMenu();
    YMenu* GetFavouritesMenu() const noexcept { return m_favourites.GetMenu(); }
    /// The favourites file of this control's module (of the vendor without one).
    YString GetFavouritesPath() const;

    void GetHelpInfo(YHelpRecord& help) override;

private:
    /// The favourites menu over "FavoriteDirectories.xml": read whenever it opens, written only by
    /// its last row.
    class YFavourites : public YMenuOwner
    {
    public:
        explicit YFavourites(YTextParameterControl& control) : m_control(control) {}

    protected:
        void FillMenu(YMenu& menu) override;
        void MenuClosed(YMenu& menu, int64_t value, YControl* control) override;

    private:
        void Write(int64_t match);

        YTextParameterControl& m_control;
        YStringArray m_paths;
        std::vector<bool> m_global;
        int32_t m_match = -1;
        /// The message of a file that exists but could not be read (it is then never rewritten).
        YString m_loadError;
    };

    void BuildFileSelector();
    /// The text the selector shows: its file (or folder), relative to the base folder, or
    /// absolute with a custom path.
    YString SelectedText() const;
    /// Sets the text (and the custom-path flag) as the user's edit and tells the host.
    void ApplyText(const YString& text, bool custom);
    /// Roots the selector at the base folder, or at the whole machine for a custom path.
    void RootSelector(bool custom);
    void OnSelectorChange(YControlEventArgs& args);
    void OnCustomPathToggled(YControlEventArgs& args);
    void OnFavouritesClick(YControlEventArgs& args);
    void OnEditChange(YControlEventArgs& args);
    void OnPathFieldChange(YControlEventArgs& args);
    void OnParameterShown(YParameterEventArgs& args);

    YParameterText& m_parameter;
    YFileSelector* m_selector = nullptr;
    YCheckBox* m_customBox = nullptr;
    int8_t m_custom = 0;
    YButton* m_favouritesButton = nullptr;
    YEdit* m_edit = nullptr;
    YPathControl* m_pathField = nullptr;
    /// Set while the control shows the parameter, so that its own echoes change nothing.
    bool m_showing = false;
    /// What the selector showed when the control last showed the parameter or took a pick.
    YString m_shownText;
    YFavourites m_favourites{*this};
};
