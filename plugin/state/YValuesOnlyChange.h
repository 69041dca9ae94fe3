#pragma once

class YXMLNode;

/// Whether loading the settings document loaded into the plug-in whose own document is held
/// changes nothing but parameter values: the two trees have the same elements, element values
/// and attributes in the same order, apart from the parameters' values (attributes keyed "#" and
/// an id). Such a load needs no set-up: the values reach the processing as host values do, in the
/// next block. Any thread; reads only.
bool ChangesOnlyParameterValues(const YXMLNode& held, const YXMLNode& loaded);
