#pragma once
// Binds the request layer's one entry point, SendAspiCommand, to a layer:
// the built-in pass-through layer, or an ASPI manager found by a loader.
// An ASPI manager is a Windows library; the program's loader finds none, so
// on this system the built-in layer always answers.
#include "burner/AspiRequests.h"
#include "burner/ScsiTransport.h"

#include <QString>

#include <functional>
#include <memory>

namespace burner {

class BuiltinSptiLayer;

// The two entry points of a loaded manager; either may be missing.
struct AspiManagerLibrary {
    virtual ~AspiManagerLibrary() = default;
    std::function<std::uint32_t()> getSupportInfo;
    std::function<std::uint8_t(AspiHeader *)> sendCommand;
};

class AspiManagerLoader {
public:
    virtual ~AspiManagerLoader() = default;
    // The library at path, or nullptr when none loads there.
    virtual std::unique_ptr<AspiManagerLibrary> load(const QString &path) = 0;
};

// The program's loader: there is no ASPI manager on this system.
class NoAspiManagerLoader : public AspiManagerLoader {
public:
    std::unique_ptr<AspiManagerLibrary> load(const QString &path) override;
};

class AspiBinding {
public:
    static constexpr const char *ManagerName = "WNASPI32.DLL";

    AspiBinding(ScsiRigFactory rigs, std::unique_ptr<AspiManagerLoader> loader);
    ~AspiBinding();
    AspiBinding(const AspiBinding &) = delete;
    AspiBinding &operator=(const AspiBinding &) = delete;

    bool InitializeAspi(bool PreferSpti, const QString &AspiPath);
    void RebindAspi();
    bool UnloadAspiDll();

    // The bound entry points; without a binding, status 4 and no adapters.
    std::uint8_t SendAspiCommand(AspiHeader *block);
    std::uint32_t GetAspiSupportInfo();

    bool AspiBound() const { return bound_; }
    QString AspiLayerName() const { return layerName_; }
    bool AspiPreferSpti() const { return preferSpti_; }

    // The built-in layer once it has been made (its switch and table), else
    // nullptr.
    BuiltinSptiLayer *builtinLayer() const { return spti_.get(); }
    void SetSptiCloseAfterCommand(bool on);
    // The drive text of an address when the built-in layer is bound.
    QString SptiDriveLetterOf(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun) const;

private:
    int sptiInitialize();
    void bindSpti();

    ScsiRigFactory rigs_;
    std::unique_ptr<AspiManagerLoader> loader_;
    std::unique_ptr<BuiltinSptiLayer> spti_;
    std::unique_ptr<AspiManagerLibrary> library_;
    bool bound_ = false;
    bool preferSpti_ = false;
    bool closeAfterCommand_ = true;
    QString layerName_;
};

// The program's binding: sysfs and SG_IO under the built-in layer, no ASPI
// manager.
AspiBinding &aspiBinding();

} // namespace burner
