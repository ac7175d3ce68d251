#include "burner/AspiBinding.h"

#include "burner/BuiltinSptiLayer.h"

namespace burner {

std::unique_ptr<AspiManagerLibrary> NoAspiManagerLoader::load(const QString &)
{
    return nullptr;
}

AspiBinding::AspiBinding(ScsiRigFactory rigs, std::unique_ptr<AspiManagerLoader> loader)
    : rigs_(std::move(rigs)), loader_(std::move(loader))
{
}

AspiBinding::~AspiBinding()
{
    if (spti_)
        spti_->SptiFinalize();
    UnloadAspiDll();
}

int AspiBinding::sptiInitialize()
{
    if (!spti_) {
        spti_ = std::make_unique<BuiltinSptiLayer>(rigs_ ? rigs_() : ScsiRig{});
        spti_->SptiCloseAfterCommand = closeAfterCommand_;
    }
    return spti_->SptiInitialize();
}

void AspiBinding::bindSpti()
{
    layerName_ = QString::fromLatin1(BuiltinSptiLayer::LayerName);
    bound_ = true;
}

bool AspiBinding::InitializeAspi(bool PreferSpti, const QString &AspiPath)
{
    // 1. Probing an empty drive shows no system box here, so there is no
    //    error mode to set and restore.
    // 2. The built-in layer first when asked and it finds a drive.
    if (!bound_ && PreferSpti && sptiInitialize() > 0)
        bindSpti();
    // 3. Else an ASPI manager, the first that loads. A library that lacks
    //    either entry point would fail on its first call, so it counts as
    //    not loaded.
    if (!bound_ && loader_) {
        QStringList paths;
        if (!AspiPath.isEmpty())
            paths << AspiPath;
        paths << QStringLiteral(".\\") + QLatin1String(ManagerName) << QLatin1String(ManagerName);
        for (const QString &path : std::as_const(paths)) {
            std::unique_ptr<AspiManagerLibrary> lib = loader_->load(path);
            if (lib && lib->getSupportInfo && lib->sendCommand) {
                library_ = std::move(lib);
                layerName_ = QLatin1String(ManagerName);
                bound_ = true;
                break;
            }
        }
    }
    // 4. Else the built-in layer after all (its probe runs only once).
    if (!bound_ && sptiInitialize() > 0)
        bindSpti();
    // 5. One support-information call, as the managers expect.
    if (bound_)
        GetAspiSupportInfo();
    // 6.
    preferSpti_ = PreferSpti;
    return bound_;
}

bool AspiBinding::UnloadAspiDll()
{
    if (!library_)
        return true;
    bound_ = false;
    library_.reset();
    return true;
}

void AspiBinding::RebindAspi()
{
    if (layerName_ == QLatin1String(BuiltinSptiLayer::LayerName)) {
        if (spti_)
            spti_->SptiFinalize();
        bound_ = false;
    } else {
        UnloadAspiDll();
    }
    layerName_.clear();
    InitializeAspi(preferSpti_, QString());
}

std::uint8_t AspiBinding::SendAspiCommand(AspiHeader *block)
{
    if (bound_ && library_)
        return library_->sendCommand(block);
    if (bound_ && spti_)
        return spti_->SptiSendAspiCommand(block);
    if (block)
        block->status = AspiStatusError;
    return AspiStatusError;
}

std::uint32_t AspiBinding::GetAspiSupportInfo()
{
    if (bound_ && library_)
        return library_->getSupportInfo();
    if (bound_ && spti_)
        return spti_->SptiGetSupportInfo();
    return std::uint32_t(AspiStatusNoHostAdapters) << 8;
}

void AspiBinding::SetSptiCloseAfterCommand(bool on)
{
    closeAfterCommand_ = on;
    if (spti_)
        spti_->SptiCloseAfterCommand = on;
}

QString AspiBinding::SptiDriveLetterOf(std::uint8_t a, std::uint8_t t, std::uint8_t l) const
{
    return spti_ ? spti_->SptiDriveLetterOf(a, t, l) : QString();
}

AspiBinding &aspiBinding()
{
    static AspiBinding binding(productionScsiRig, std::make_unique<NoAspiManagerLoader>());
    return binding;
}

} // namespace burner
