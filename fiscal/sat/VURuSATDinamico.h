#pragma once
// The drivers that call the SAT manufacturer's library, loaded by the file name
// in the component's NomeDLL. The makers ship their libraries in two calling
// conventions; on this platform's ABI there is only one, so the two drivers share
// one body and differ in the name they report, which the stations' settings and
// logs know them by.

#include <string>

#include "VURuSATClass.h"

class TVURuSATDinamico : public TVURuSATClass {
 public:
  ~TVURuSATDinamico() override;

  void LoadDLLFunctions() override;
  void UnbindDLLFunctions() override;

  std::string AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs) override;
  std::string AtivarSAT(int subComando, const std::string& CNPJ, int cUF) override;
  std::string AtualizarSoftwareSAT() override;
  std::string BloquearSAT() override;
  std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) override;
  std::string ComunicarCertificadoICPBRASIL(const std::string& certificado) override;
  std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) override;
  std::string ConsultarNumeroSessao(int cNumeroDeSessao) override;
  std::string ConsultarSAT() override;
  std::string ConsultarStatusOperacional() override;
  std::string DesbloquearSAT() override;
  std::string EnviarDadosVenda(const std::string& dadosVenda) override;
  std::string ExtrairLogs() override;
  std::string TesteFimAFim(const std::string& dadosVenda) override;
  std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                     const std::string& novoCodigo) override;

 protected:
  TVURuSATDinamico(TComponent* AOwner, const char* AModeloStr);

  // Every export returns a NUL-terminated string the library owns.
  using FSessao = const char* (*)(int);
  using FSessaoCodigo = const char* (*)(int, const char*);
  using FSessaoCodigoTexto = const char* (*)(int, const char*, const char*);
  using FSessaoCodigoTextoTexto = const char* (*)(int, const char*, const char*, const char*);

  FSessaoCodigoTextoTexto xSAT_AssociarAssinatura = nullptr;
  const char* (*xSAT_AtivarSAT)(int, int, const char*, const char*, int) = nullptr;
  FSessaoCodigo xSAT_AtualizarSoftwareSAT = nullptr;
  FSessaoCodigo xSAT_BloquearSAT = nullptr;
  FSessaoCodigoTextoTexto xSAT_CancelarUltimaVenda = nullptr;
  FSessaoCodigoTexto xSAT_ComunicarCertificadoICPBRASIL = nullptr;
  FSessaoCodigoTexto xSAT_ConfigurarInterfaceDeRede = nullptr;
  const char* (*xSAT_ConsultarNumeroSessao)(int, const char*, int) = nullptr;
  FSessao xSAT_ConsultarSAT = nullptr;
  FSessaoCodigo xSAT_ConsultarStatusOperacional = nullptr;
  FSessaoCodigo xSAT_DesbloquearSAT = nullptr;
  FSessaoCodigoTexto xSAT_EnviarDadosVenda = nullptr;
  FSessaoCodigo xSAT_ExtrairLogs = nullptr;
  FSessaoCodigoTexto xSAT_TesteFimAFim = nullptr;
  const char* (*xSAT_TrocarCodigoDeAtivacao)(int, const char*, int, const char*, const char*) = nullptr;

 private:
  void LimparPonteiros();
};

class TVURuSATDinamico_cdecl : public TVURuSATDinamico {
 public:
  explicit TVURuSATDinamico_cdecl(TComponent* AOwner) : TVURuSATDinamico(AOwner, "Emulador_SAT_Dinamico_cdecl") {}
};

class TVURuSATDinamico_stdcall : public TVURuSATDinamico {
 public:
  explicit TVURuSATDinamico_stdcall(TComponent* AOwner) : TVURuSATDinamico(AOwner, "Emulador_SAT_Dinamico") {}
};
