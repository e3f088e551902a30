#pragma once
// GerarNFe: one outgoing note (nota_saida with its customer, carrier, items,
// referenced documents, instalments and payments) and its company become one
// NF-e of the national layout in the component's note collection: identification,
// issuer, recipient, items with their ICMS, PIS, COFINS, approximate tax,
// interstate share for final consumers and fuel groups, totals, payments,
// referenced documents, transport, billing and additional information. The
// component then writes the XML, signs it with the configured certificate,
// saves it in the configured notes folder and checks the tax authority's
// rejection rules.
//
// Nothing is written to the database: a refusal raises Exception with the text
// the list shows after "Erro ao gerar NFe! Detalhes do erro:\r\n".

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <string>

#include "uConexaoPrincipal.h"

class TComponenteNFeSaida;

// The note of `id_nota_saida` of the session's company into the component
// (its collection is cleared first, the note is item 0).
void GerarNFe(TComponenteNFeSaida& componente, int id_nota_saida, QSqlDatabase conexao = ConexaoPrincipal());

// What the generation refuses a note whose lines carry IPI with: the layout's
// item IPI group needs the IPI situation code, which the note's lines do not keep.
inline const QString kTextoNotaSaidaComIPI = QStringLiteral(
    "A NF-e com IPI ainda não pode ser gerada: os itens da nota não têm a situação tributária (CST) do IPI. "
    "Retire o IPI dos itens para emitir a nota.");

// ---- rules of one item, apart from the database

// cEAN of a product code: the code when it has 13 characters and its EAN-13
// check digit is right, else "SEM GTIN".
std::string GTINNotaSaida(const std::string& codigo);
// The CFOPs that never carry the interstate share for final consumers.
bool CFOPSemDifalNotaSaida(const std::string& cfop);
// The fuel codes whose ICMS situation 60 goes out in its repass form.
bool CodigoANPRepasse(const std::string& codigo);
// The destination state's share of the interstate difference on a return of a
// note issued in that year (nullopt: the referenced note is not known).
int PartilhaDifalDevolucao(std::optional<int> ano_nota_devolvida);
