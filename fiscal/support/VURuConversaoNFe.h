#pragma once
// The NF-e reader of event codes. The one event code means different event types
// in different document kinds; this is the NF-e's reading, registered under the
// name "NFe" in the event-code reader registry.
//
// It stands here until the NF-e model's own conversions exist; they take over
// this routine and its registration, and this file and VURuConversaoNFe.cpp go.

#include <string_view>

#include "VURuConversao.h"

TVURuTpEvento CodigoParaTpEvento(bool& ok, std::string_view s);
