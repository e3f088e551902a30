// The Bematech driver's tables: tax rates with their ISS flags, payment
// forms, managerial reports and non-fiscal vouchers, loaded from the
// printer's registers and programmed by its commands; and the rate codes the
// item commands send for the non-taxed totalizers.

#include "VURuECFBematech.h"
#include "VURuECFCampos.h"
#include "VURuECFBematechProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

unsigned char Byte(const AnsiString& r, std::size_t Posicao) {
  return Posicao >= 1 && Posicao <= r.size() ? static_cast<unsigned char>(r[Posicao - 1]) : 0;
}
// Bytes [Posicao, Posicao + N) counted from 1; what the reply holds of them.
AnsiString Bytes(const AnsiString& r, std::size_t Posicao, std::size_t N) {
  return Posicao >= 1 && Posicao <= r.size() ? r.substr(Posicao - 1, N) : AnsiString();
}
double BCD(const AnsiString& r, std::size_t Posicao, std::size_t N, double Divisor) {
  return static_cast<double>(bematech::NumeroDaResposta(BytesBCDParaDigitos(Bytes(r, Posicao, N)))) / Divisor;
}

}  // namespace

void TVURuECFBematech::CarregaAliquotas() {
  const AnsiString iss = RetornaInfoECF("29");
  const AnsiString r = Comando("\x1a", 33);
  const std::string digitos = BytesBCDParaDigitos(r.size() > 1 ? r.substr(1) : AnsiString());
  TVURuECFClass::CarregaAliquotas();
  const int slots = static_cast<int>(digitos.size() / 4);
  auto valor = [&](int i) {
    return ArredondarMeioPar(static_cast<double>(vuruecf::Contador(digitos.substr(4 * (i - 1), 4))) / 100.0, -2);
  };
  int ultimo = 0;
  for (int i = 1; i <= slots; ++i)
    if (valor(i) > 0) ultimo = i;
  for (int i = 1; i <= ultimo; ++i) {
    TVURuECFAliquota* a = fpAliquotas->New();
    a->Indice = Digitos(i, 2);
    a->Aliquota = valor(i);
    const int flag = i <= 8 ? Byte(iss, 1) >> (8 - i) : Byte(iss, 2) >> (16 - i);
    if (flag & 1) a->SetTipo('S');
  }
}

void TVURuECFBematech::LerTotaisAliquota() {
  TVURuECFAliquotas& lista = Aliquotas();
  fsTotalizadoresParciais.clear();
  for (int i = 0; i < lista.Count(); ++i) lista[i]->Total = ArredondarMeioPar(TotalizadorParcial(7 * i + 1), -2);
}

void TVURuECFBematech::ProgramaAliquota(double Aliquota, char Tipo, const std::string&) {
  Comando(AnsiString("\x07") + Digitos("Alíquota", Aliquota, 2, 4) + (std::toupper(static_cast<unsigned char>(Tipo)) == 'S' ? "1" : "0"));
  fsTotalizadoresParciais.clear();
  CarregaAliquotas();
}

TVURuECFAliquota* TVURuECFBematech::AchaICMSAliquota(std::string& AliquotaICMS) {
  if (!AliquotaICMS.empty() && (AliquotaICMS[0] == 'T' || AliquotaICMS[0] == 't'))
    AliquotaICMS = "T" + ZerosEsquerda(AliquotaICMS.substr(1, 2), 2);
  TVURuECFAliquota* r = TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
  // The item commands name the non-taxed totalizers by two letters.
  const char k = AliquotaICMS.empty() ? '\0' : AliquotaICMS[0];
  if (k == 'F' || k == 'I' || k == 'N') {
    if (AliquotaICMS.size() > 1 && AliquotaICMS[1] == 'S')
      AliquotaICMS = std::string("S") + k;
    else
      AliquotaICMS = std::string(2, k);
  }
  return r;
}

void TVURuECFBematech::CarregaFormasPagamento() {
  const AnsiString r = RetornaInfoECF(fs25MFD ? "49" : "32");
  TVURuECFClass::CarregaFormasPagamento();
  const int n = fs25MFD ? 20 : 50;
  for (int i = 1; i <= n; ++i) {
    const std::size_t pos = fs25MFD ? 16 * i - 15 : 16 * i - 14;
    const std::string descricao = Trim(Bytes(r, pos, 16));
    if (descricao.empty()) continue;
    TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
    f->Indice = Digitos(i, 2);
    f->Descricao = descricao;
    if (fs25MFD) {
      f->PermiteVinculado = i >= 2 && Byte(r, 600 + i) == 'U';
      f->Total = ArredondarMeioPar(BCD(r, 7 * i + 314, 7, 100), -4);
    } else {
      f->PermiteVinculado = i > 1;
      f->Total = ArredondarMeioPar(BCD(r, 10 * i + 824, 10, 10000), -4);
    }
  }
}

void TVURuECFBematech::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

TVURuECFFormaPagamento* TVURuECFBematech::AchaFPGDescricao(const std::string& Descricao, bool BuscaExata,
                                                           bool IgnorarCase, bool IgnorarAcentos) {
  std::string descricao = Descricao;
  // An ESC printer answers the programming of a form with the form it has.
  if (!fs25MFD) ProgramaFormaPagamento(descricao, true, "");
  return TVURuECFClass::AchaFPGDescricao(descricao, BuscaExata, IgnorarCase, IgnorarAcentos);
}

void TVURuECFBematech::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string&) {
  Descricao = CompletarDireitaAnsi(Descricao, 16);
  const bool vinculado = fs25MFD ? PermiteVinculado : true;
  const std::string flag = fs25MFD ? (PermiteVinculado ? "1" : "2") : "";
  const std::string digitos = BytesBCDParaDigitos(Comando("G" + Descricao + flag, 2));
  const int indice = digitos.size() >= 4 ? vuruecf::Contador(std::string{digitos[1], digitos[3]}) : 0;
  if (indice > 0 && fpFormasPagamentos) {
    TVURuECFFormaPagamento* f = AchaFPGIndice(Digitos(indice, 2));
    if (!f) {
      f = fpFormasPagamentos->New();
      f->Indice = Digitos(indice, 2);
      f->Descricao = Trim(Descricao);
      f->PermiteVinculado = vinculado;
    }
    Descricao = f->Descricao;
  }
}

void TVURuECFBematech::CarregaRelatoriosGerenciais() {
  TVURuECFClass::CarregaRelatoriosGerenciais();
  if (!fpMFD) return;
  vuruecf::CarregaOuDescarta(fpRelatoriosGerenciais, [&] {
    const AnsiString r = RetornaInfoECF("51");
    for (int i = 1; i <= 30; ++i) {
      const AnsiString bloco = Bytes(r, 19 * (i - 1) + 1, 19);
      const AnsiString texto = bloco.size() > 2 ? bloco.substr(2, 17) : AnsiString();
      const std::string descricao = Trim(texto);
      if (descricao.empty() || (texto.size() > 1 && static_cast<unsigned char>(texto[1]) == 255)) continue;
      auto* rg = new TVURuECFRelatorioGerencial;
      rg->Indice = Digitos(i, 2);
      rg->Descricao = descricao;
      rg->Contador = vuruecfcampos::CampoContador(BytesBCDParaDigitos(bloco.substr(0, 2)));
      fpRelatoriosGerenciais->Add(rg);
    }
  });
}

void TVURuECFBematech::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TVURuECFBematech::ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) {
  CarregaRelatoriosGerenciais();
  Descricao = Trim(Descricao);
  int n = StrToIntDef(Trim(Posicao), -1);
  if (!fpMFD)
    throw EVURuECFErro(TextoNativo("Impressoras sem MFD não suportam Programação de Relatórios Gerenciais"));
  if (AchaRGDescricao(Descricao, true, true))
    throw EVURuECFErro(TextoNativo("Relatório Gerencial (" + Descricao + ") já existe."));
  if (n < 2 || n > 30) {
    n = 0;
    // Slot 1 is the printer's own report.
    for (int i = 2; i <= 30 && n == 0; ++i)
      if (!AchaRGIndice(Digitos(i, 2))) n = i;
    if (n == 0) throw EVURuECFErro(TextoNativo("Não há espaço para programar novos RGs"));
  }
  Comando("R" + Digitos(n, 2) + CompletarDireitaAnsi(Descricao, 17));
  CarregaRelatoriosGerenciais();
}

void TVURuECFBematech::CarregaComprovantesNaoFiscais() {
  const AnsiString r = RetornaInfoECF("33");
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  vuruecf::CarregaOuDescarta(fpComprovantesNaoFiscais, [&] {
    for (std::size_t i = 1; 31 * (i - 1) < r.size(); ++i) {
      const AnsiString bloco = r.substr(31 * (i - 1), 31);
      const std::string descricao = Trim(Bytes(bloco, 13, 19));
      if (descricao.empty()) continue;
      auto* cnf = new TVURuECFComprovanteNaoFiscal;
      cnf->Indice = Digitos(static_cast<std::int64_t>(i), 2);
      cnf->Descricao = descricao;
      cnf->Total = ArredondarMeioPar(BCD(bloco, 3, 10, 10000), -4);
      cnf->Contador = vuruecfcampos::CampoContador(BytesBCDParaDigitos(Bytes(bloco, 1, 2)));
      fpComprovantesNaoFiscais->Add(cnf);
    }
    std::string contadores;
    if (fs25MFD) contadores = RetornaInfoECF("47");
    auto fixo = [&](int Posicao, const char* Indice, const char* Descricao, int PosTotal, std::size_t PosContador) {
      auto* cnf = new TVURuECFComprovanteNaoFiscal;
      cnf->Indice = Indice;
      cnf->Descricao = Descricao;
      cnf->Total = TotalizadorParcial(PosTotal);
      cnf->Contador =
          vuruecfcampos::CampoContador(PosContador <= contadores.size() ? contadores.substr(PosContador - 1, 4) : "");
      fpComprovantesNaoFiscais->Insert(Posicao, cnf);
    };
    fixo(0, "SA", "Sangria", fs25MFD ? 393 : 197, 113);
    fixo(1, "SU", "Suprimento", fs25MFD ? 400 : 204, 117);
  });
}

void TVURuECFBematech::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TVURuECFBematech::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string&,
                                                    const std::string& Posicao) {
  Descricao = CompletarDireitaAnsi(Descricao, 19);
  CarregaComprovantesNaoFiscais();
  int a = StrToIntDef(Trim(Posicao), 0);
  if (a <= 0 || a > 50) {
    // The first slot no loaded voucher holds (SA and SU hold none).
    a = 0;
    for (int i = 1; i <= 50 && a == 0; ++i)
      if (!AchaCNFIndice(Digitos(i, 2))) a = i;
  }
  if (a <= 0 || a > 50)
    throw EVURuECFErro(TextoNativo("Não há espaço para programar novos Comprovantes não Fiscais"));
  Comando("(" + Digitos(a, 2) + Descricao);
  fsTotalizadoresParciais.clear();
  auto* cnf = new TVURuECFComprovanteNaoFiscal;
  cnf->Indice = Digitos(a, 2);
  cnf->Descricao = Descricao;
  fpComprovantesNaoFiscais->Add(cnf);
}
