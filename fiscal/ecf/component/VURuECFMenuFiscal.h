#pragma once
// The four reports of the PAF-ECF fiscal menu as lines in the printer's tag
// language, laid out for a printer of Colunas columns. The component prints
// them as a management report; the builders stand apart so the layouts can be
// checked line by line.

#include <string>

#include "VURuECFRegistros.h"
#include "VURuPAFDados.h"

// An index of 0 or less: the report carries its own heading block.
// Both lists are sorted in place, as the printed report lists them.
TStringList LinhasRelMeiosPagamento(TVURuECFFormasPagamento& FormasPagamento, const std::string& Titulo,
                                    int Indice, int Colunas);
TStringList LinhasRelDAVEmitidos(TVURuECFDAVs& DAVs, const std::string& Titulo, int Indice, int Colunas);
TStringList LinhasRelIdentificacaoPafECF(TVURuECFIdentificacaoPAF& Ident, int Indice);
// The short form: the requirement profile alone.
TStringList LinhasRelParametrosPerfil(const std::string& Perfil);
// The full listing of the program's characteristics and requirement flags.
TStringList LinhasRelParametrosConfiguracao(const TVURuECFInfoPaf& Info, int Colunas);
// The requirement version as the auxiliary file writes it: its digits as one
// number ("01.06" gives 106). Raises EConvertError when there is no digit.
int VersaoERNumero(const std::string& VersaoER);
