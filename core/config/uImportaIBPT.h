#pragma once
// The approximate-tax table file (IBPT CSV) into table `ibpt`: one row per NCM
// code, the later line of a code winning. The whole file goes in one transaction
// with one upsert per line, so a failure halfway leaves the table as it was and
// importing the same file twice updates every row and adds none.

#include <QString>
#include <functional>

class TVURuIBPTaxRegistros;

struct TResultadoImportacaoIBPT {
  int Inseridos = 0;
  int Atualizados = 0;
};

// The description as stored: trimmed, cut to 255 characters, upper case.
QString DescricaoIBPT(const QString& descricao);

// `progresso` gets the number of lines done after each line.
TResultadoImportacaoIBPT ImportaItensIBPT(const TVURuIBPTaxRegistros& itens,
                                          const std::function<void(int)>& progresso = {});
