#pragma once
// One drifting cloud of the home screen: its picture, its speed and the
// frames it waits off screen before crossing again. A plain object, not a
// node: the sprite is a child of the home screen layer, and the cloud keeps
// its own reference on it, dropped by the destructor.
//
// The home screen moves the cloud; the cloud only knows its start-up fade.

namespace engine {
class Sprite;
}  // namespace engine

class Cloud {
public:
    static constexpr float FADE_IN_SECONDS = 0.8f;

    // Creates the sprite from `fileName`; a missing picture leaves the cloud
    // without one (getSprite() null), moving, speed 0, wait 0.
    explicit Cloud(const char* fileName);
    Cloud(const Cloud&) = delete;
    Cloud& operator=(const Cloud&) = delete;
    virtual ~Cloud();

    // Creates the sprite again from `fileName`, in place of the old one (which
    // stays wherever it was added). The new sprite is not added anywhere.
    // Answers whether the picture was found.
    virtual bool init(const char* fileName);

    // Opacity 0 and a 0.8-s fade-in, with the sprite made invisible at once:
    // the clouds move but are never shown.
    void FadeIn();

    [[nodiscard]] engine::Sprite* getSprite() const { return m_ptrSprite; }
    [[nodiscard]] int getSpeed() const { return m_nSpeed; }
    void setSpeed(int pointsPerSecond) { m_nSpeed = pointsPerSecond; }
    [[nodiscard]] int getWait() const { return m_nWait; }
    void setWait(int frames) { m_nWait = frames; }
    [[nodiscard]] bool isMoving() const { return m_bMoving; }
    void setMoving(bool moving) { m_bMoving = moving; }

private:
    void releaseSprite();

    engine::Sprite* m_ptrSprite = nullptr;
    // Points per second, left to right.
    int m_nSpeed = 0;
    // Frames left before a cloud that has left the screen starts again.
    int m_nWait = 0;
    bool m_bMoving = true;
};
