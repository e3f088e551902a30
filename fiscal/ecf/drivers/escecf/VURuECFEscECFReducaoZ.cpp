// The data of the last Z reduction on an ESC/ECF printer: register 17 of the
// reduction's number, the Epson extra register 99|30& walked by its counts,
// and the Bematech fall-back that reads the reduction off the fiscal-memory
// reading when register 17 answers for another reduction.

#include "VURuECFKit.h"
#include "VURuECF.h"
#include "VURuECFEscECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace escecf_rz {

double Cent(double Valor) { return ArredondarPara(Valor, -2); }


// Adds a found total to a family's value: the first one found sets it, an
// unset value (-1) counts as 0 for the next ones.
void Soma(double& Destino, double Valor) {
  if (Valor < 0) return;
  Destino = Cent((Destino < 0 ? 0 : Destino) + Valor);
}

// The six families of non-taxed totals, by code prefix.
struct Familia {
  const char* Prefixo;
  double TVURuECFDadosRZ::*Campo;
};
const Familia kFamilias[] = {
    {"F", &TVURuECFDadosRZ::SubstituicaoTributariaICMS}, {"N", &TVURuECFDadosRZ::NaoTributadoICMS},
    {"I", &TVURuECFDadosRZ::IsentoICMS},                 {"FS", &TVURuECFDadosRZ::SubstituicaoTributariaISSQN},
    {"NS", &TVURuECFDadosRZ::NaoTributadoISSQN},         {"IS", &TVURuECFDadosRZ::IsentoISSQN},
};

// An amount in hundredths the printer sent: digits only, an empty field none.
double Centesimos(const std::string& Campo) {
  const std::string t = Trim(Campo);
  return t.empty() ? 0 : vuruecf::Decimal(t, 2);
}

// A value of the fiscal-memory reading: "1.234,56" with its dots dropped;
// anything but digits and the comma is an invalid reply.
double ValorLeitura(const std::string& Texto) {
  return vuruecf::Decimal(RemoverOcorrencias(".", Trim(Texto)), 2, ',');
}

}  // namespace escecf_rz


std::string TVURuECFEscECF::GetDadosUltimaReducaoZ() {
  TVURuECF* c = ComponenteECFDoDriver(this);
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  IniciaDadosReducaoZ();
  if (!fpAliquotas) c ? c->CarregaAliquotas() : CarregaAliquotas();

  int crz = 0;
  if (!TryStrToInt(Trim(c ? c->GetNumCRZ() : GetNumCRZ()), crz))
    throw EVURuECFErro(TextoNativo("Erro ao obter CRZ atual"));

  const std::string registrador = "17|" + std::to_string(crz);
  const TVURuECFEscECFResposta& resp = *fsEscECFResposta;
  AnsiString dados;
  for (int i = 0; i < 3; ++i) {
    dados = RetornaInfoECF(registrador);
    TStringList linhas;
    linhas.Lines = resp.Params().Lines;
    const std::string texto = linhas.Text();
    if (UpperCase(texto).rfind("ERRO:", 0) == 0) throw EVURuECFErro(TrimRight(texto));
    if (resp.TBR() != 0) break;
  }
  if (dados.empty()) throw EVURuECFErro(TextoNativo("Erro ao obter Dados da Redução Z: " + std::to_string(crz)));

  TStringList campos;
  campos.Lines = resp.Params().Lines;
  if (IsBematech() && campos.Count() > 0 && vuruecf::Contador(campos[0]) != crz) {
    LeDadosRZMemoriaFiscal(crz);
    z.ValorGrandeTotal = escecf_rz::Cent(ValorCampo("8", 3));
  } else {
    // Fields 0 to 13 are the reduction's counters, dates and amounts.
    ExigeCampos(registrador, 14);
    auto valor = [&](int n) { return escecf_rz::Cent(escecf_rz::Centesimos(campos[n])); };
    z.CRZ = vuruecf::Contador(campos[0]);
    z.SetDataDoMovimento(DataEscECF(campos[1]));
    z.DataHoraEmissao = DataHoraEscECF(campos[2]);
    z.CRO = vuruecf::Contador(campos[3]);
    z.NumeroCOOInicial = campos[4];
    z.COO = vuruecf::Contador(campos[5]);
    z.ValorVendaBruta = valor(7);
    z.DescontoICMS = valor(8);
    z.AcrescimoICMS = valor(9);
    z.CancelamentoICMS = valor(10);
    z.DescontoISSQN = valor(11);
    z.AcrescimoISSQN = valor(12);
    z.CancelamentoISSQN = valor(13);

    TVURuECFAliquotas& aliquotas = c ? c->Aliquotas() : Aliquotas();
    const bool daruma = IsDaruma();
    for (int i = 0; i < aliquotas.Count(); ++i) {
      auto copia = std::make_unique<TVURuECFAliquota>();
      copia->Assign(*aliquotas[i]);
      const double total =
          ValorTotalizadorRZ(campos, std::string(1, copia->GetTipo()), copia->Aliquota, daruma);
      if (total >= 0) copia->Total = total;
      z.AdicionaAliquota(copia.release());
    }
    for (const escecf_rz::Familia& f : escecf_rz::kFamilias) {
      for (int n = 1; n <= 3; ++n) {
        const double total = ValorTotalizadorRZ(campos, f.Prefixo + std::to_string(n), 0, daruma);
        escecf_rz::Soma(z.*f.Campo, total);
      }
    }

    if (IsEpson()) {
      LeDadosRZEpson(crz);
    } else {
      z.ValorGrandeTotal = escecf_rz::Cent(ValorCampo("8", 3));
    }
  }
  z.CalculaValoresVirtuais();
  return z.MontaDadosReducaoZ();
}

// The Epson extra register holds counted groups one after another; each count
// says how many fields to skip to reach the next group.
void TVURuECFEscECF::LeDadosRZEpson(int CRZ) {
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  RetornaInfoECF("99|30&" + std::to_string(CRZ));
  const TStringList& f = fsEscECFResposta->Params();
  auto P = [&](int n) { return n >= 0 && n < f.Count() ? vuruecf::Contador(f[n]) : 0; };
  auto S = [&](int n) { return n >= 0 && n < f.Count() ? f[n] : std::string(); };
  int r = P(4) * 3 + 5;
  r = P(r) * 3 + r + 2;
  r = P(r) * 3 + r + 2;
  r = P(r) * 2 + r + 2;
  z.GNF = P(r);
  r += 3;
  z.CCF = P(r);
  r += 1;
  z.CFD = P(r);
  r += 1;
  z.CCDC = P(r);
  r += 1;
  z.GRG = P(r);
  r += 2;
  z.CFC = P(r);
  r += 3;
  z.ValorGrandeTotal = escecf_rz::Cent(escecf_rz::Centesimos(S(r)));
  r += 14;
  r = P(r) * 3 + r + 2;
  r = P(r) * 3 + r + 3;
  int n = P(r);
  for (int k = 1; k <= n; ++k) {
    const std::string codigo = S(r + k).substr(0, 1);
    const double valor = escecf_rz::Cent(escecf_rz::Centesimos(S(r + k + n)));
    if (codigo == "F") escecf_rz::Soma(z.SubstituicaoTributariaICMS, valor);
    else if (codigo == "N") escecf_rz::Soma(z.NaoTributadoICMS, valor);
    else if (codigo == "I") escecf_rz::Soma(z.IsentoICMS, valor);
  }
  r = P(r) * 2 + r + 1;
  n = P(r);
  for (int k = 1; k <= n; ++k) {
    const std::string codigo = S(r + k).substr(0, 2);
    const double valor = escecf_rz::Cent(escecf_rz::Centesimos(S(r + k + n)));
    if (codigo == "FS") escecf_rz::Soma(z.SubstituicaoTributariaISSQN, valor);
    else if (codigo == "NS") escecf_rz::Soma(z.NaoTributadoISSQN, valor);
    else if (codigo == "IS") escecf_rz::Soma(z.IsentoISSQN, valor);
  }
}

void TVURuECFEscECF::LeDadosRZMemoriaFiscal(int CRZ) {
  TStringList linhas;
  LeituraMemoriaFiscalSerial(CRZ, CRZ, linhas, false);
  LeDadosRZLinhas(CRZ, linhas);
}

// The reduction's block of a fiscal-memory reading: the CRZ line, two lines
// down the CFC and gross sale, then name=value halves of 24 characters up to
// the dashed line.
void TVURuECFEscECF::LeDadosRZLinhas(int CRZ, const TStringList& Linhas) {
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  int i = 0;
  while (i < Linhas.Count() && Linhas[i].rfind("CRZ", 0) != 0) ++i;
  const std::string numero = InteiroComZeros(CRZ, 4);
  while (i < Linhas.Count() && Linhas[i].rfind(numero, 0) != 0) ++i;
  if (i >= Linhas.Count()) return;

  auto trecho = [](const std::string& s, std::size_t De, std::size_t Ate) {
    return De - 1 < s.size() ? s.substr(De - 1, Ate - De + 1) : std::string();
  };
  auto inteiro = [](const std::string& s) { return vuruecf::Contador(s); };
  const std::string& l = Linhas[i];
  z.CRZ = inteiro(trecho(l, 1, 4));
  z.CRO = inteiro(trecho(l, 12, 14));
  z.COO = inteiro(trecho(l, 17, 25));
  const std::string data = trecho(l, 28, 46);
  TDateTime dia = 0;
  if (data.size() >= 10 &&
      TryEncodeDate(vuruecf::Contador(data.substr(6, 4)), vuruecf::Contador(data.substr(3, 2)),
                    vuruecf::Contador(data.substr(0, 2)), dia))
    z.SetDataDoMovimento(dia);

  i += 2;
  if (i >= Linhas.Count()) return;
  z.CFC = inteiro(trecho(Linhas[i], 1, 6));
  z.ValorVendaBruta = escecf_rz::ValorLeitura(Linhas[i].size() >= 8 ? Linhas[i].substr(7) : "");

  TStringList valores;
  for (++i; i < Linhas.Count() && Linhas[i].find(std::string(40, '-')) == std::string::npos; ++i) {
    for (const std::string& metade : {trecho(Linhas[i], 1, 24), trecho(Linhas[i], 25, 48)}) {
      const std::size_t igual = metade.find('=');
      if (igual == std::string::npos) continue;
      const std::string nome = Trim(metade.substr(0, igual));
      if (valores.IndexOfName(nome) < 0) valores.Add(nome + "=" + metade.substr(igual + 1));
    }
  }
  auto valor = [&](const std::string& Nome) {
    return valores.IndexOfName(Nome) < 0 ? -1.0 : escecf_rz::ValorLeitura(valores.Values(Nome));
  };
  auto guarda = [&](double& Destino, const std::string& Nome) {
    const double v = valor(Nome);
    if (v >= 0) Destino = v;
  };
  guarda(z.DescontoICMS, "DT");
  guarda(z.DescontoISSQN, "DS");
  guarda(z.AcrescimoICMS, "AT");
  guarda(z.AcrescimoISSQN, "AS");
  guarda(z.CancelamentoICMS, "CT");
  guarda(z.CancelamentoISSQN, "CS");

  TVURuECF* c = ComponenteECFDoDriver(this);
  TVURuECFAliquotas& aliquotas = c ? c->Aliquotas() : Aliquotas();
  for (int k = 0; k < aliquotas.Count(); ++k) {
    auto copia = std::make_unique<TVURuECFAliquota>();
    copia->Assign(*aliquotas[k]);
    guarda(copia->Total, std::string(1, copia->GetTipo()) + FormatFloat("00.00", copia->Aliquota) + "%");
    z.AdicionaAliquota(copia.release());
  }
  for (const escecf_rz::Familia& f : escecf_rz::kFamilias)
    for (int n = 1; n <= 3; ++n) escecf_rz::Soma(z.*f.Campo, valor(f.Prefixo + std::to_string(n)));
}
