#pragma once
// What the RFD tests share: a throwaway program folder, a clock fixed at a
// known moment, a key pair made by the openssl tool, and the emulated printer
// driven by the fiscal-printer component with the RFD writer linked to it and
// activated directly (the component skips the writer for this model).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuRFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace rfdteste {

namespace fs = std::filesystem;

inline std::string Ler(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void Gravar(const std::string& nome, const std::string& dados) {
  std::ofstream(nome, std::ios::binary | std::ios::trunc) << dados;
}

// The non-empty lines of a file (CR LF or LF).
inline std::vector<std::string> Linhas(const std::string& nome) {
  TStringList l;
  l.SetText(BytesAnsiParaTexto(Ler(nome)));
  std::vector<std::string> r;
  for (const std::string& s : l)
    if (!s.empty()) r.push_back(s);
  return r;
}

inline bool Existe(const std::string& nome) { return fs::exists(nome); }

inline int Rodar(const std::string& comando) { return std::system((comando + " 2>/dev/null").c_str()); }

template <class F>
std::string MensagemDe(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nada)";
}

inline TDateTime Dia10() { return EncodeDateTime(2026, 3, 10, 14, 30, 5, 0); }

class RfdTeste : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    chaves = fs::temp_directory_path() / ("quorvi_rfd_chaves_" + std::to_string(::getpid()));
    fs::create_directories(chaves);
    ASSERT_EQ(Rodar("openssl genrsa -out " + Chave("priv.pem") + " 1024"), 0);
    ASSERT_EQ(Rodar("openssl rsa -in " + Chave("priv.pem") + " -pubout -out " + Chave("pub.pem")), 0);
    privada = Ler(Chave("priv.pem"));
  }
  static void TearDownTestSuite() { fs::remove_all(chaves); }
  static std::string Chave(const std::string& nome) { return (chaves / nome).string(); }

  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "vururfdXXXXXX").string();
    pasta = mkdtemp(modelo.data());
    quorvi::internal::DefinirPastaAplicacao(pasta + "/");
    quorvi::internal::DefinirAgora(Dia10());
  }
  void TearDown() override {
    Desmonta();
    quorvi::internal::DefinirAgora(0);
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code ec;
    // A test may leave a folder read-only.
    for (const auto& e : fs::recursive_directory_iterator(pasta, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(pasta, ec);
  }

  // The printer with an ICMS rate of 18 % and a card form allowing linked
  // receipts (programmed once: the printer's memory outlives a restart), the
  // component on it, and the writer linked but not yet active.
  void Monta(const std::string& NumSerie = "BE0507756100", std::unique_ptr<TVURuECFVirtual> Virtual = nullptr) {
    virt = Virtual ? std::move(Virtual) : std::make_unique<TVURuECFVirtual>();
    virt->SetNumSerie(NumSerie);
    ecf = std::make_unique<TVURuECF>();
    ecf->SetECFVirtual(virt.get());
    ecf->SetModelo(ecfECFVirtual);
    ecf->SetPorta("/dev/null");
    rfd = std::make_unique<TVURuRFD>();
    rfd->SetECF(ecf.get());
    ecf->Ativar();
    if (!ecf->AchaICMSAliquota(18, 'T')) ecf->ProgramaAliquota(18, 'T');
    if (!ecf->AchaFPGDescricao("CARTAO")) {
      std::string cartao = "CARTAO";
      ecf->ProgramaFormaPagamento(cartao, true);
    }
    rfd->SetIgnoraEcfMfd(false);
    rfd->SetSH_CNPJ("12.345.678/0001-95");
    rfd->SetSH_RazaoSocial("QUORVI SISTEMAS LTDA");
    rfd->SetSH_NomeAplicativo("QUORVI");
    rfd->SetSH_VersaoAplicativo("1.0");
    rfd->SetOnGetKeyRSA([](AnsiString& c) { c = privada; });
  }

  void Desmonta() {
    rfd.reset();
    ecf.reset();
    virt.reset();
  }

  // What the check asks for and no printer gives: the model's identifier, the
  // user's name and address and the registration data.
  void Completa() {
    rfd->SetECF_RFDID("BEJ");
    rfd->SetCONT_RazaoSocial("BAR DO CENTRO LTDA");
    rfd->SetCONT_Endereco("RUA DAS FLORES, 10");
    rfd->CONT_NumUsuario = 1;
    rfd->CONT_DataHoraCadastro = EncodeDateTime(2025, 1, 2, 9, 0, 0, 0);
    rfd->CONT_CROCadastro = 1;
    rfd->GravarINI();
  }

  void MontaAtivo() {
    Monta();
    rfd->Ativar();
    Completa();
  }

  std::string Log(const std::string& nome) const { return rfd->GetDirECFLog() + "/" + nome; }

  // A coupon of the given items at 18 %, paid in cash and closed.
  void Cupom(int Itens, double Valor = 10) {
    ecf->AbreCupom();
    for (int i = 0; i < Itens; ++i)
      ecf->VendeItem(std::to_string(100 + i), "ITEM " + std::to_string(i + 1), "18", 1, Valor);
    ecf->SubtotalizaCupom();
    ecf->EfetuaPagamento("01", Itens * Valor);
    ecf->FechaCupom();
  }

  // The RFD file's records, each cut into its fields by the format's layout.
  std::vector<std::vector<std::string>> Registros(const std::string& nome) {
    std::vector<std::vector<std::string>> r;
    for (const std::string& l : Linhas(nome))
      if (l.rfind("EAD", 0) != 0) r.push_back(CamposRFD(l));
    return r;
  }

  static std::vector<std::string> Tipos(const std::vector<std::vector<std::string>>& registros) {
    std::vector<std::string> t;
    for (const auto& r : registros) t.push_back(r[0]);
    return t;
  }

  // The file's EAD line checked by the openssl tool against the public key.
  bool EadConfere(const std::string& nome) {
    const std::string conteudo = Ler(nome);
    // The line is "EAD" and 256 hexadecimal digits, which may hold "EAD" too.
    if (conteudo.size() < 259) return false;
    const std::size_t p = conteudo.size() - 259;
    if (conteudo.compare(p, 3, "EAD") != 0) return false;
    Gravar(pasta + "/dados.bin", conteudo.substr(0, p));
    Gravar(pasta + "/sig.bin", HexaParaBytesTeste(conteudo.substr(p + 3)));
    return Rodar("openssl dgst -md5 -verify " + Chave("pub.pem") + " -signature " + pasta + "/sig.bin " + pasta +
                 "/dados.bin >/dev/null") == 0;
  }

  static std::string HexaParaBytesTeste(const std::string& h) {
    std::string r;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) r += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return r;
  }

  static inline fs::path chaves;
  static inline std::string privada;
  std::string pasta;
  std::unique_ptr<TVURuECFVirtual> virt;
  std::unique_ptr<TVURuECF> ecf;
  std::unique_ptr<TVURuRFD> rfd;
};

}  // namespace rfdteste
