#pragma once
// A driver without a port that records what the component hands it, with the
// log label current at each call, and answers from its fields: the readings
// come back in the printer's code page (850), as a printer sends them.

#include <functional>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "VURuECF.h"
#include "VURuPlataforma.h"

class TDriverGravador : public TVURuECFClass {
 public:
  explicit TDriverGravador(TComponent* AOwner) : TVURuECFClass(AOwner) {
    fpModeloStr = "Gravador";
    PaginaDeCodigo = 850;
  }
  void Ativar() override { fpAtivo = true; }
  void Desativar() override {
    fpAtivo = false;
    fpEstado = estNaoInicializada;
  }
  TVURuECFEstado GetEstado() override { return fpEstado = estado; }
  bool GetArredonda() override { return arredonda; }
  std::string GetNumSerie() override {
    Grava("NumSerie");
    return serie;
  }
  double GetGrandeTotal() override {
    Grava("GrandeTotal");
    if (falhaGT) falhaGT();
    return grandeTotal;
  }
  void IdentificaOperador(const std::string& Nome) override { Grava("IdentificaOperador(" + Nome + ")"); }
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override {
    Grava("IdentificaPAF(" + NomeVersao + "|" + MD5 + ")");
    if (recusarPAF) throw EVURuECFErro("comando recusado");
  }
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool) override {
    Grava("LeituraMemoriaFiscal(" + IntToStr(ReducaoInicial) + "," + IntToStr(ReducaoFinal) + ")");
  }
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas, bool) override {
    Grava("LeituraMemoriaFiscalSerial(" + IntToStr(ReducaoInicial) + "," + IntToStr(ReducaoFinal) + ")");
    Responde(Linhas);
  }
  void LeituraMemoriaFiscalSerial(TDateTime, TDateTime, TStringList& Linhas, bool) override {
    Grava("LeituraMemoriaFiscalSerial(datas)");
    Responde(Linhas);
  }
  void LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas, TVURuECFTipoDocumentoSet) override {
    Grava("LeituraMFDSerial(" + IntToStr(COOInicial) + "," + IntToStr(COOFinal) + ")");
    Responde(Linhas);
  }
  void LeituraMFDSerial(TDateTime, TDateTime, TStringList& Linhas, TVURuECFTipoDocumentoSet) override {
    Grava("LeituraMFDSerial(datas)");
    Responde(Linhas);
  }
  void ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                              const AnsiString& StrInicial, const AnsiString& StrFinal) override {
    Grava("ArquivoMFD_Binario_DLL(" + IntToStr(Tipo) + "," + NomeArquivo + "," + StrInicial + "," + StrFinal + ")");
  }
  void ArquivoMFD_DLL(TDateTime, TDateTime, const AnsiString& NomeArquivo, TVURuECFTipoDocumentoSet Documentos,
                      TVURuECFFinalizaArqMFD Finalidade) override {
    Grava("ArquivoMFD_DLL(" + std::string(Documentos == TVURuECFTipoDocumentoSet{docTodos} ? "todos" : "outros") +
          "," + IntToStr(Finalidade) + ")");
    std::ofstream(NomeArquivo, std::ios::binary) << "E01LINHA DA MFD\r\n";
  }
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string&, const std::string&, TDateTime,
                     const std::string& Observacao) override {
    Grava("ImprimeCheque(" + Banco + "," + FloatToStr(Valor) + "," + Observacao + ")");
  }

  // Calls as "Nome(arguments)" with the label in force: "label -> call".
  std::vector<std::string> chamadas;
  TVURuECFEstado estado = estLivre;
  bool arredonda = true;
  std::string serie = "BE0001";
  double grandeTotal = 1500.25;
  std::function<void()> falhaGT;
  bool recusarPAF = false;
  // What a reading gives back, as the printer's bytes; a failure instead when set.
  std::vector<std::string> linhas;
  std::string falhaLeitura;
  using TVURuECFClass::fpMFD;

 private:
  void Grava(const std::string& c) { chamadas.push_back(ComandoLOG + " -> " + c); }
  void Responde(TStringList& Linhas) {
    if (!falhaLeitura.empty()) throw EVURuECFErro(falhaLeitura);
    for (const auto& l : linhas) Linhas.Add(l);
  }
};

class ComponenteGravador : public TVURuECF {
 public:
  ComponenteGravador() {
    fsECF.reset();
    fsECF = std::make_unique<TDriverGravador>(this);
    fsModelo = ecfBematech;
  }
  TDriverGravador& Driver() { return static_cast<TDriverGravador&>(*fsECF); }
  using TVURuECF::DoAtualizarValorGT;
  using TVURuECF::DoVerificaValorGT;
};
