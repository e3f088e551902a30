// What the writer does with each document the printer accepted, the change of
// movement day, the Z reduction, and the assembly of the day's RFD file.

#include <filesystem>

#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuRFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

const char* const kDetalhes[][2] = {{"e14.txt", "E14"}, {"e15.txt", "E15"}, {"e16.txt", "E16"}, {"e21.txt", "E21"}};

bool Existe(const std::string& Nome) {
  std::error_code ec;
  return !Nome.empty() && fs::exists(Nome, ec);
}

void CriarPastaMes(const std::string& Pasta) {
  std::error_code ec;
  const std::string p = CaminhoSemBarra(Pasta);
  if (fs::is_directory(p, ec)) return;
  if (!fs::create_directory(p, ec) || ec) throw EVURuRFDDirInvalido("Erro ao criar o diretório: " + Pasta);
}

void GravarIni(const TMemIniFile& Ini, const std::string& Nome) {
  TStringList linhas;
  Ini.GetStrings(linhas);
  GravarArquivoRFD(Nome, TextoParaBytesAnsi(linhas.Text()));
}

}  // namespace

// ---- Integrity and identification ----

TVURuRFDIntegridade TVURuRFD::Integridade() const {
  TVURuRFDIntegridade i;
  i.CONT_CNPJ = fsCONT_CNPJ;
  if (OnCalcHashLog)
    i.OnCalcHashLog = [h = OnCalcHashLog](const std::string& Corpo) {
      std::string hash;
      h(Corpo, hash);
      return hash;
    };
  if (OnGetKeyHashLog)
    i.OnGetKeyHashLog = [k = OnGetKeyHashLog] {
      std::string chave;
      k(chave);
      return chave;
    };
  return i;
}

TVURuRFDIdentificacao TVURuRFD::Identificacao() { return {fsNumSerie, AchaRFDID(fsECF_RFDID), CONT_NumUsuario}; }

void TVURuRFD::GravarLinhaDetalhe(const std::string& Arquivo, const std::string& Corpo) {
  AnexarDetalhe(Arquivo, Integridade().LinhaDetalhe(Corpo) + "\r\n");
}

void TVURuRFD::AnexarDetalhe(const std::string& Arquivo, const std::string& Linhas) {
  CriarPastaMes(fsDirECFLog);
  AnexarArquivoRFD(ArquivoDetalhe(Arquivo), TextoParaBytesAnsi(Linhas));
}

// ---- Coupon hooks ----

void TVURuRFD::AbreCupom() {
  fsCupom->Descarrega();
  if (Date() > fsDiaMov) VerificaNovoDia();
  TVURuECF& ecf = ECFAtivo();
  TVURuRFDCupom& c = *fsCupom;
  c.CCF = static_cast<int>(ContadorRFD(ecf.GetNumCCF()));
  c.COO = static_cast<int>(ContadorRFD(ecf.GetNumCupom()));
  c.DataEmissao = Now();
  c.NomeConsumidor = ecf.Consumidor().GetNome();
  c.SetDoctoConsumidor(ecf.Consumidor().GetDocumento());
  c.GravarArquivo();
}

void TVURuRFD::VendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                         const std::string& Unidade, double ValorDescAcres, const std::string& Aliquota) {
  fsCupom->VendeItem(Codigo, Descricao, Qtd, ValorUnitario, Unidade, ValorDescAcres, Aliquota);
}

void TVURuRFD::CancelaItemVendido(int NumItem) { fsCupom->CancelaItemVendido(NumItem); }

void TVURuRFD::SubTotalizaCupom(double DescontoAcrescimo) {
  TVURuRFDCupom& c = *fsCupom;
  if (DescontoAcrescimo <= 0)
    c.Desconto = -DescontoAcrescimo;
  else
    c.Acrescimo = DescontoAcrescimo;
  // The printer's subtotal already carries the discount or surcharge.
  c.TotalLiquido = ECFAtivo().GetSubtotal();
  c.SubTotal = ArredondarMeioPar(c.TotalLiquido - DescontoAcrescimo, -2);
  c.GravarArquivo();
}

void TVURuRFD::EfetuaPagamento(const std::string& DescricaoFormaPagto, double Valor) {
  if (fsCupom->ExisteArquivo()) {
    fsCupom->EfetuaPagamento(DescricaoFormaPagto, Valor);
    return;
  }
  // No coupon in the buffer: a non-fiscal receipt's payment, recorded now.
  TVURuECF& ecf = ECFAtivo();
  TVURuRFDE21 e;
  e.COO = ContadorRFD(ecf.GetNumCupom());
  e.CCF = ContadorRFD(ecf.GetNumCCF());
  e.GNF = ContadorRFD(ecf.GetNumGNF());
  e.FormaPagamento = DescricaoFormaPagto;
  e.Valor = Valor;
  GravarLinhaDetalhe("e21.txt", CorpoE21(e));
}

void TVURuRFD::FechaCupom() {
  TVURuECF& ecf = ECFAtivo();
  if (ecf.Consumidor().GetAtribuido()) {
    fsCupom->NomeConsumidor = ecf.Consumidor().GetNome();
    fsCupom->SetDoctoConsumidor(ecf.Consumidor().GetDocumento());
  }
  // The coupon stays in the buffer until the next document, so that a
  // cancellation of this last coupon still finds it.
  fsCupom->GravarArquivo();
}

void TVURuRFD::CancelaCupom(int COO) {
  TVURuRFDCupom& c = *fsCupom;
  if (c.ExisteArquivo() && COO == c.COO) {
    c.SetCancelado("S");
    c.GravarArquivo();
    c.Descarrega();
    return;
  }
  // Already discharged: the last coupon line of the day is marked.
  const std::string arq = ArquivoDetalhe("e14.txt");
  TStringList linhas;
  linhas.SetText(BytesAnsiParaTexto(LerArquivoRFD(arq)));
  while (linhas.Count() > 0 && Trim(linhas[linhas.Count() - 1]).empty()) linhas.Delete(linhas.Count() - 1);
  if (linhas.Count() == 0) throw Exception("Nenhum cupom no arquivo: " + arq);
  std::string corpo = linhas[linhas.Count() - 1];
  const auto sufixo = corpo.find(RFD_SUFIXO);
  if (sufixo != std::string::npos) corpo.erase(sufixo);
  // The cancelled mark of an E14 body; the characters before it are digits
  // and letters, so the position is the same in bytes.
  if (corpo.size() < 77) throw Exception("Linha inválida no arquivo: " + arq);
  corpo[76] = 'S';
  linhas[linhas.Count() - 1] = Integridade().LinhaDetalhe(corpo);
  GravarArquivoRFD(arq, TextoParaBytesAnsi(linhas.Text()));
}

// ---- Other documents ----

void TVURuRFD::Documento(const std::string& Denominacao) {
  fsCupom->Descarrega();
  if (Date() > fsDiaMov) VerificaNovoDia();
  TVURuECF& ecf = ECFAtivo();
  TVURuRFDE16 e;
  e.Tipo = UpperCase(CompletarDireita(Denominacao, 2));
  e.COO = ContadorRFD(ecf.GetNumCupom());
  e.GNF = ContadorRFD(ecf.GetNumGNF());
  if (e.Tipo == "RG") e.GRG = ContadorRFD(ecf.GetNumGRG());
  if (e.Tipo == "CC") e.CDC = ContadorRFD(ecf.GetNumCDC());
  if (e.Tipo == "RZ") e.CRZ = ContadorRFD(ecf.GetNumCRZ());
  e.DataHoraFinal = Now();
  GravarLinhaDetalhe("e16.txt", CorpoE16(e));
}

// ---- The day ----

void TVURuRFD::VerificaNovoDia() {
  TDateTime dia = fsDiaMov;
  try {
    dia = DateOf(ECFAtivo().GetDataMovimento());
  } catch (const std::exception&) {
    // A printer that cannot tell its day keeps the one being recorded.
  }
  if (dia != fsDiaMov) {
    // The old day's file, once: a stored one is not generated again.
    if (!Existe(fsArqRFD)) {
      if (!Existe(fsArqReducaoZ)) RecuperarDadosRZ();
      GerarRFD();
    }
    DefinirDiaMov(dia);
    GravarINI();
  }
  CriarPastaMes(fsDirECFMes);
}

void TVURuRFD::RecuperarDadosRZ() {
  std::string dados;
  try {
    dados = ECFAtivo().GetDadosUltimaReducaoZ();
  } catch (const std::exception&) {
    // A printer that cannot give it: the day goes without its Z data.
  }
  if (Trim(dados).empty()) return;
  TMemIniFile ini;
  ini.SetText(dados);
  if (Trim(ini.ReadString("ECF", "DataMovimento", "")) != FormatDateTime("dd/mm/yy", fsDiaMov)) return;
  ini.WriteString("ECF", "DataHoraEmissao", DataHoraCompacta(Now()));
  CriarPastaMes(fsDirECFMes);
  GravarIni(ini, fsArqReducaoZ);
}

void TVURuRFD::ReducaoZ(const std::string& DadosReducaoZ) {
  fsCupom->Descarrega();
  Documento("RZ");
  CriarPastaMes(fsDirECFMes);
  GravarArquivoRFD(fsArqReducaoZ, TextoParaBytesAnsi(DadosReducaoZ + "\r\n"));

  // The data were read before the reduction, which itself takes one CRZ and
  // one COO.
  TVURuECF& ecf = ECFAtivo();
  TMemIniFile ini(fsArqReducaoZ);
  const int crz = ini.ReadInteger("ECF", "NumCRZ", 0);
  ini.WriteInteger("ECF", "NumCRZ", crz != 0 ? crz + 1 : static_cast<int>(ContadorRFD(ecf.GetNumCRZ())));
  const int coo = ini.ReadInteger("ECF", "NumCOO", 0);
  ini.WriteInteger("ECF", "NumCOO", coo != 0 ? coo + 1 : static_cast<int>(ContadorRFD(ecf.GetNumCupom())));
  ini.WriteString("ECF", "DataHoraEmissao", DataHoraCompacta(Now()));
  GravarIni(ini, fsArqReducaoZ);

  GerarRFD();
}

// ---- The RFD file ----

void TVURuRFD::GerarRFD() {
  fsCupom->Descarrega();
  bool detalhes = false;
  for (const auto& d : kDetalhes) detalhes = detalhes || Existe(ArquivoDetalhe(d[0]));
  std::error_code ec;
  const bool comZ = Existe(fsArqReducaoZ) && fs::file_size(fsArqReducaoZ, ec) > 0 && !ec;
  if (!detalhes && !comZ) return;

  TVURuECF& ecf = ECFAtivo();
  const TVURuRFDDadosZ z = LerDadosZRFD(comZ ? BytesAnsiParaTexto(LerArquivoRFD(fsArqReducaoZ)) : std::string());
  const TVURuRFDIdentificacao id = Identificacao();
  const TVURuRFDIntegridade integridade = Integridade();

  std::string texto;
  auto linha = [&](const std::string& Registro) {
    if (!Registro.empty()) texto += Registro + "\r\n";
  };
  TVURuRFDE00 e00{fsSH_COO,
                  fsSH_NumeroAplicativo,
                  fsSH_CNPJ,
                  fsSH_IE,
                  fsSH_IM,
                  fsSH_RazaoSocial,
                  fsSH_NomeAplicativo,
                  fsSH_VersaoAplicativo,
                  fsSH_Linha1,
                  fsSH_Linha2};
  linha(RegistroE00(id, e00));
  TVURuRFDE01 e01;
  e01.NumVersao = ecf.GetNumVersao();
  e01.DataHoraSwBasico = ECF_DataHoraSwBasico;
  e01.NumECF = ecf.GetNumECF();
  e01.CONT_CNPJ = fsCONT_CNPJ;
  e01.NumCRZ = z.NumCRZ;
  e01.DiaMov = fsDiaMov;
  e01.AtoCotepe = fsAtoCotepe;
  linha(RegistroE01(id, e01));
  TVURuRFDE02 e02;
  e02.CONT_CNPJ = fsCONT_CNPJ;
  e02.CONT_IE = fsCONT_IE;
  e02.CONT_RazaoSocial = fsCONT_RazaoSocial;
  e02.CONT_Endereco = fsCONT_Endereco;
  e02.CONT_DataHoraCadastro = CONT_DataHoraCadastro;
  e02.CONT_CROCadastro = CONT_CROCadastro;
  e02.GrandeTotal = z.GrandeTotal;
  linha(RegistroE02(id, e02));
  if (z.Existe) {
    linha(RegistroE12(id, z, fsDiaMov, Now()));
    for (const TVURuRFDE13& t : z.Totalizadores) linha(RegistroE13(id, z.NumCRZ, t));
  }
  for (const auto& d : kDetalhes) {
    const std::string arq = ArquivoDetalhe(d[0]);
    if (!Existe(arq)) continue;
    TStringList corpos;
    corpos.SetText(BytesAnsiParaTexto(LerArquivoRFD(arq)));
    for (const std::string& l : corpos) linha(RegistroDetalheRFD(d[1], id, l, integridade));
  }

  const std::string tmp = fsDirECFLog + "/rfd.tmp";
  GravarArquivoRFD(tmp, TextoParaBytesAnsi(texto));
  if (OnCalcEAD)
    OnCalcEAD(tmp);
  else
    fsEAD->AssinarArquivoComEAD(tmp, false);

  // The detail files are the day's only record until the RFD file is stored:
  // they go only once it is on disk and reads back as signed.
  CriarPastaMes(fsDirECFMes);
  const AnsiString assinado = LerArquivoRFD(tmp);
  GravarArquivoRFD(fsArqRFD, assinado);
  AnsiString gravado;
  try {
    gravado = LerArquivoRFD(fsArqRFD);
  } catch (const std::exception&) {
  }
  if (gravado != assinado) throw EWriteError("Não foi possível gravar o arquivo " + fsArqRFD);
  fs::remove(tmp, ec);
  for (const auto& d : kDetalhes) fs::remove(ArquivoDetalhe(d[0]), ec);
}
