/*
 * Holds the fixed name lists of the GUI and lends them out as name tables. Each list comes as a
 * trio: the array of names, a string switch built from it, and a table that joins the two. A
 * name's number is its position in the array, so the order of the entries is part of the meaning.
 * The accessors at the end return references to these file-level objects and do no work of their
 * own.
 */
#include "gui/description/YGuiNames.h"

namespace
{
// "Default" is 0, "English" 31 and "Nynorsk" 141. The list is nearly alphabetical, but "Nynorsk"
// stands after "Zulu": sorting it, or inserting a name in the middle, would renumber the entries
// behind. The written size catches an extra name at compile time, while a missing one would leave
// a null pointer at the end.
const char* const kLanguageNames[142] = {
    "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic",
    "Armenian", "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani", "Bihari",
    "Bislama", "Breton", "Bulgarian", "Burmese", "Byelorussian", "Cambodian", "Catalan", "Chinese", "Corsican",
    "Croatian", "Czech", "Danish", "Dutch", "English", "Esperanto", "Estonian", "Faroese", "Fiji",
    "Finnish", "French", "Frisian", "Gaelic", "Galician", "Georgian", "German", "Greek", "Greenlandic",
    "Guarani", "Gujarati", "Hausa", "Hebrew", "Hindi", "Hungarian", "Icelandic", "Indonesian", "Interlingua",
    "Interlingue", "Inuktitut", "Inupiak", "Irish", "Italian", "Japanese", "Javanese", "Kannada", "Kashmiri",
    "Kazakh", "Kinyarwanda", "Kirghiz", "Korean", "Kurdish", "Kurundi", "Laothian", "Latin", "Latvian",
    "Lingala", "Lithuanian", "Macedonian", "Malagasy", "Malay", "Malayalam", "Maltese", "Maori", "Marathi",
    "Moldavian", "Mongolian", "Nauru", "Nepali", "Norwegian", "Occitan", "Oriya", "Pashto", "Persian",
    "Polish", "Portuguese", "Punjabi", "Quechua", "RhaetoRomance", "Romanian", "Russian", "Samoan", "Sangho",
    "Sanskrit", "Serbian", "SerboCroatian", "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese", "Siswati",
    "Slovak", "Slovenian", "Somali", "Spanish", "Sundanese", "Swahili", "Swedish", "Tagalog", "Tajik",
    "Tamil", "Tatar", "Telugu", "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga", "Turkish",
    "Turkmen", "Twi", "Uigur", "Ukrainian", "Urdu", "Uzbek", "Vietnamese", "Volapuk", "Welsh",
    "Wolof", "Xhosa", "Yiddish", "Yoruba", "Zhuang", "Zulu", "Nynorsk",
};
// Must stand after the names and before the table: objects of one file are initialised in the
// order of their definition, and the table is given both. The size in the type repeats that of the
// array and has to change with it. The same order holds for the trios below.
const YStringSwitch<142> kLanguageSwitch(kLanguageNames);
const YNameTable kLanguages(kLanguageNames, kLanguageSwitch);

// Numbered like the languages, from "Default" at 0 to "Zimbabwe" at 240. Names are written without
// spaces, and some stand outside the alphabetical order: "IvoryCoast" is 53, between "CostaRica"
// and "Croatia". A position has to be kept even where a name looks misplaced.
const char* const kCountryNames[241] = {
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa",
    "Andorra", "Angola", "Anguilla", "Antarctica", "AntiguaAndBarbuda",
    "Argentina", "Armenia", "Aruba", "Australia", "Austria",
    "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados",
    "Belarus", "Belgium", "Belize", "Benin", "Bermuda",
    "Bhutan", "Bolivia", "BosniaAndHerzegowina", "Botswana", "BouvetIsland",
    "Brazil", "BritishIndianOceanTerritory", "BruneiDarussalam", "Bulgaria", "BurkinaFaso",
    "Burundi", "Cambodia", "Cameroon", "Canada", "CapeVerde",
    "CaymanIslands", "CentralAfricanRepublic", "Chad", "Chile", "China",
    "ChristmasIsland", "CocosIslands", "Colombia", "Comoros", "DemocraticRepublicOfCongo",
    "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast", "Croatia",
    "Cuba", "Cyprus", "CzechRepublic", "Denmark", "Djibouti",
    "Dominica", "DominicanRepublic", "EastTimor", "Ecuador", "Egypt",
    "ElSalvador", "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia",
    "FalklandIslands", "FaroeIslands", "Fiji", "Finland", "France",
    "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia", "FrenchSouthernTerritories", "Gabon",
    "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar",
    "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam",
    "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti",
    "HeardAndMcDonaldIslands", "Honduras", "HongKong", "Hungary", "Iceland",
    "India", "Indonesia", "Iran", "Iraq", "Ireland",
    "Israel", "Italy", "Jamaica", "Japan", "Jordan",
    "Kazakhstan", "Kenya", "Kiribati", "DemocraticRepublicOfKorea", "RepublicOfKorea",
    "Kuwait", "Kyrgyzstan", "Lao", "Latvia", "Lebanon",
    "Lesotho", "Liberia", "LibyanArabJamahiriya", "Liechtenstein", "Lithuania",
    "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi",
    "Malaysia", "Maldives", "Mali", "Malta", "MarshallIslands",
    "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico",
    "Micronesia", "Moldova", "Monaco", "Mongolia", "Montserrat",
    "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru",
    "Nepal", "Netherlands", "NetherlandsAntilles", "NewCaledonia", "NewZealand",
    "Nicaragua", "Niger", "Nigeria", "Niue", "NorfolkIsland",
    "NorthernMarianaIslands", "Norway", "Oman", "Pakistan", "Palau",
    "PalestinianTerritory", "Panama", "PapuaNewGuinea", "Paraguay", "Peru",
    "Philippines", "Pitcairn", "Poland", "Portugal", "PuertoRico",
    "Qatar", "Reunion", "Romania", "RussianFederation", "Rwanda",
    "SaintKittsAndNevis", "StLucia", "StVincentAndTheGrenadines", "Samoa", "SanMarino",
    "SaoTomeAndPrincipe", "SaudiArabia", "Senegal", "Seychelles", "SierraLeone",
    "Singapore", "Slovakia", "Slovenia", "SolomonIslands", "Somalia",
    "SouthAfrica", "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka", "StHelena",
    "StPierreAndMiquelon", "Sudan", "Suriname", "SvalbardAndJanMayenIslands", "Swaziland",
    "Sweden", "Switzerland", "SyrianArabRepublic", "Taiwan", "Tajikistan",
    "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga",
    "TrinidadAndTobago", "Tunisia", "Turkey", "Turkmenistan", "TurksAndCaicosIslands",
    "Tuvalu", "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom",
    "UnitedStates", "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu",
    "VaticanCityState", "Venezuela", "VietNam", "BritishVirginIslands", "USVirginIslands",
    "WallisAndFutunaIslands", "WesternSahara", "Yemen", "Yugoslavia", "Zambia",
    "Zimbabwe",
};
const YStringSwitch<241> kCountrySwitch(kCountryNames);
const YNameTable kCountries(kCountryNames, kCountrySwitch);

// Rises from the least to the most urgent, so comparing two numbers compares the priorities. These
// are not the Win32 thread priority values: "Normal" is 3 here and 0 there.
const char* const kThreadPriorityNames[7] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
const YStringSwitch<7> kThreadPrioritySwitch(kThreadPriorityNames);
const YNameTable kThreadPriorities(kThreadPriorityNames, kThreadPrioritySwitch);

// The position is the control type's number: "display" is 5 and "editor" 6, the values that the
// control element makers pass to SetControlType. The names are not always those of the elements; a
// description's "scrollbar" element, for one, has "hscrollbar" (15) and "vscrollbar" (16) here.
const char* const kControlTypeNames[25] = {
    "empty",     "nobackground", "window", "panel",    "control",  "display",    "editor",
    "static",    "button",       "captionbutton", "checkbox", "tracker", "vtracker", "rotator",
    "knob",      "hscrollbar",   "vscrollbar", "edit", "switcher", "value", "selector",
    "progressbar", "tabset", "menu", "menubar"};
const YStringSwitch<25> kControlTypeSwitch(kControlTypeNames);
const YNameTable kControlTypes(kControlTypeNames, kControlTypeSwitch);

// Ordered by size from 0 for "none" to 3 for "large".
const char* const kCaptionTypeNames[4] = {"none", "small", "normal", "large"};
const YStringSwitch<4> kCaptionTypeSwitch(kCaptionTypeNames);
const YNameTable kCaptionTypes(kCaptionTypeNames, kCaptionTypeSwitch);

// Not the Windows dialog results throughout: "ok" and "cancel" agree with IDOK and IDCANCEL at 1
// and 2, but "yes" is 3 and "no" 4, where IDYES is 6 and IDNO 7.
const char* const kModalValueNames[5] = {"none", "ok", "cancel", "yes", "no"};
const YStringSwitch<5> kModalValueSwitch(kModalValueNames);
const YNameTable kModalValues(kModalValueNames, kModalValueSwitch);

// Three states, so the number does not fit a bool: "grayed" is 2 and would turn into "on".
const char* const kCheckBoxStateNames[3] = {"off", "on", "grayed"};
const YStringSwitch<3> kCheckBoxStateSwitch(kCheckBoxStateNames);
const YNameTable kCheckBoxStates(kCheckBoxStateNames, kCheckBoxStateSwitch);

// The number is a horizontal part plus a vertical part: 0 centre, 1 left, 2 right, and 0 centre, 4
// top, 8 bottom. "right,bottom" is 2 + 8 = 10 and "left,top" 1 + 4 = 5. No placement has a
// horizontal part of 3, so "yyy" and "xxx" fill positions 3 and 7; taking them out would shift the
// top and bottom rows.
const char* const kPlacementNames[11] = {"center,center", "left,center", "right,center",  "yyy",
                                         "center,top",    "left,top",    "right,top",     "xxx",
                                         "center,bottom", "left,bottom", "right,bottom"};
const YStringSwitch<11> kPlacementSwitch(kPlacementNames);
const YNameTable kPlacements(kPlacementNames, kPlacementSwitch);
} // namespace

// The table has static storage: the caller does not own it and may keep the reference. The same
// goes for the other accessors.
const YNameTable& YGuiNames::Languages() noexcept
{
    return kLanguages;
}

const YNameTable& YGuiNames::Countries() noexcept
{
    return kCountries;
}

const YNameTable& YGuiNames::ThreadPriorities() noexcept
{
    return kThreadPriorities;
}

// Numbers from this table are control types, not positions in the table of control elements, whose
// order differs.
const YNameTable& YGuiNames::ControlTypes() noexcept
{
    return kControlTypes;
}

const YNameTable& YGuiNames::CaptionTypes() noexcept
{
    return kCaptionTypes;
}

const YNameTable& YGuiNames::ModalValues() noexcept
{
    return kModalValues;
}

const YNameTable& YGuiNames::CheckBoxStates() noexcept
{
    return kCheckBoxStates;
}

// The table includes the two fillers, so a walk over all its entries meets "yyy" and "xxx" as well
// as the nine placements.
const YNameTable& YGuiNames::Placements() noexcept
{
    return kPlacements;
}
