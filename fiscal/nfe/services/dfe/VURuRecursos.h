#pragma once
// The texts built into the library in place of the platform's program
// resources: the service tables, made at build time from the tax authorities'
// published lists (data/*.tsv) by gerador/GerarTabelaServicos.cpp.

#include <string>

// The whole text of the resource of that name (exact case); false, and Texto
// left as it was, when the library holds none.
bool LerRecursoEmbutido(const std::string& Nome, std::string& Texto);
